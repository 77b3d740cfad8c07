// The forms in which vexaget shows what files hold. Each form is one set of
// printers in a file of its own, chosen once from the command line by its
// option, which the usage line and --help take from here too; the listing
// calls them in file order and prints the error lines itself. A printer
// may be nullptr: the form prints nothing there.
#pragma once

#include "file_access.h"
#include "settings_block.h"

#include <cstdint>
#include <cstdio>
#include <span>

// A file as the listing hands it to a form's printers.
struct listed_file {
    const char* name;
    bool among_several;  // the command line names more than one file
};

// Each printer writes to `out`, the listing's output.
struct form_printers {
    const char* option;                   // what asks for it; nullptr: the default
    const char* help;                     // what --help says of it, its lines broken by '\n'
    bool one_file_only;                   // of several files it would make no sense
    void (*begin)(std::FILE* out);        // before the first file
    void (*between)(std::FILE* out);      // between two files' output
    void (*block)(std::FILE* out, const listed_file& file, const settings_block& block);
    void (*foreign)(std::FILE* out, const listed_file& file,
                    const unsigned char (&bytes)[SETTINGS_SIZE]);
    // What the form shows of a file it could not read, beside the error
    // line; nullptr where the error line is all.
    void (*failure)(std::FILE* out, const listed_file& file, const block_read& failure);
    void (*end)(std::FILE* out);          // after the last file
};

extern const form_printers WORDS_FORM;
extern const form_printers ANSWERS_FORM;
extern const form_printers JSON_FORM;

// Every form: the default first, then in the order that messages name
// their options.
std::span<const form_printers* const> all_forms();

// The pieces of the forms; each prints to `out` and adds no line break of
// its own but where it says so.

// A time of day as hh:mm:ss, the form vexaset reads.
void print_clock(std::FILE* out, std::uint32_t seconds);

// The 16 bytes in lower-case hexadecimal, `separator` between each two.
void print_block_bytes(std::FILE* out, const unsigned char (&bytes)[SETTINGS_SIZE],
                       const char* separator);

// In words: "time frame: off" or "time frame: on, hh:mm:ss to hh:mm:ss",
// then "timeout: N seconds", each on a line.
void print_in_words(std::FILE* out, const settings_block& block);

// A block that vexaset cannot have written, on a line:
// "not a block vexaset writes: " and its bytes.
void print_foreign_block(std::FILE* out, const unsigned char (&bytes)[SETTINGS_SIZE]);

// The answers that make vexaset write this block, one a line: y, start,
// end, timeout; or n, timeout.
void print_answers(std::FILE* out, const listed_file& file, const settings_block& block);

// A JSON string of `text`, in ASCII alone: what is not printable ASCII is
// escaped, UTF-8 as the characters it encodes, and a byte that is not part
// of UTF-8 as the lone surrogate U+DC00 plus the byte, as Python's
// "surrogateescape" gives back the byte itself.
void print_json_string(std::FILE* out, const char* text);

// One file's JSON object: its settings, its foreign block, or what failed.
void print_json_settings(std::FILE* out, const listed_file& file, const settings_block& block);
void print_json_foreign(std::FILE* out, const listed_file& file,
                        const unsigned char (&bytes)[SETTINGS_SIZE]);
void print_json_failure(std::FILE* out, const listed_file& file, const block_read& failure);
