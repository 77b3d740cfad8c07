// A small bounded reader for the answers typed on standard input. It never
// buffers a line: it looks at one character at a time, so no input, however
// long, costs more memory, and no value it yields can overflow. Once the
// input has ended or a read has failed, every later read is the end: the C
// library alone would read on after an error and hand out later lines.
#pragma once

#include <cstdint>
#include <cstdio>

enum class scan_result {
    number,        // digits were read
    not_a_number,  // the next character is not a digit; it is left unread
    input_ended,   // end of input, or a read failed on the way
};

// Largest value read_number yields: longer runs of digits saturate here.
inline constexpr std::uint32_t NUMBER_LIMIT = UINT32_MAX;

// True once a read of `in` has failed; the dialogue then ends at once.
bool input_failed(std::FILE* in);

// Flushes standard output, so that a prompt stands before the wait, then
// reads one character, or EOF.
int read_char(std::FILE* in);

// read_char for the very first character of the input, passing over a
// UTF-8 byte-order mark before it, as editors put at the start of an
// answers file. Bytes that only begin like a mark are not one: the first
// of them is the character, and those that matched after it are consumed
// with it, as part of the answer's line.
int read_first_char(std::FILE* in);

// Skips white space, line breaks included, then reads a run of decimal
// digits into value and stops at the first non-digit, which stays unread.
// A sign is not a digit. value is changed only when digits were read; a
// read that fails on the way gives input_ended, whatever came before it.
scan_result read_number(std::FILE* in, std::uint32_t& value);

// Consumes the next character when it is `expected`; otherwise leaves it.
bool skip_char(std::FILE* in, char expected);

// Consumes blanks (the white space that read_number skips, but the line
// break) and then the line break that ends the line: true when nothing
// else stands before the line break or the end of the input. Otherwise
// false, and the first other character stays unread. A read that fails on
// the way shows in input_failed().
bool rest_of_line_is_blank(std::FILE* in);

// Consumes the rest of the current line, its line break included. False
// when a read failed on the way.
bool discard_line(std::FILE* in);
