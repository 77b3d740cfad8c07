// A small bounded reader for the answers typed on standard input. It never
// buffers a line: it looks at one character at a time, so no input, however
// long, costs more memory, and no value it yields can overflow.
#pragma once

#include <cstdint>
#include <cstdio>

enum class scan_result {
    number,        // digits were read
    not_a_number,  // the next character is not a digit; it is left unread
    input_ended,   // end of input or a read error
};

// Largest value read_number yields: longer runs of digits saturate here.
inline constexpr std::uint32_t NUMBER_LIMIT = UINT32_MAX;

// Flushes standard output, so that a prompt stands before the wait, then
// reads one character, or EOF.
int read_char(std::FILE* in);

// Skips white space, line breaks included, then reads a run of decimal
// digits into value and stops at the first non-digit, which stays unread.
// A sign is not a digit. value is changed only when digits were read.
scan_result read_number(std::FILE* in, std::uint32_t& value);

// Consumes the next character when it is `expected`; otherwise leaves it.
bool skip_char(std::FILE* in, char expected);

// Consumes the rest of the current line, its line break included.
void discard_line(std::FILE* in);
