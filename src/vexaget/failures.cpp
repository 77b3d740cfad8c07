/*
 * Maps each read outcome to fixed wording, and prints wording that may have the block's end in its
 * middle.
 */
#include "failures.h"

const failure_text* failure_text_of(read_outcome outcome)
{
    // Static, so the pointer handed back stays valid after the return.
    static constexpr failure_text open_failed{
        "opening", {"\" for reading.", nullptr}, {"open failed", nullptr}, true};
    static constexpr failure_text not_a_file{
        "reading", {"\": not a regular file.", nullptr}, {"not a regular file", nullptr}, false};
    // Two pieces with SETTINGS_END, 496 + 16, between them: "it ends before byte 512."
    static constexpr failure_text too_short{
        "reading", {"\": it ends before byte ", "."}, {"shorter than ", " bytes"}, false};
    static constexpr failure_text read_failed{
        "reading", {"\".", nullptr}, {"read failed", nullptr}, true};
    switch (outcome) {
    case read_outcome::read: return nullptr;
    case read_outcome::open_failed: return &open_failed;
    case read_outcome::not_a_file: return &not_a_file;
    case read_outcome::too_short: return &too_short;
    case read_outcome::read_failed: return &read_failed;
    }
    // Reached only by a value that is none of the enumerators.
    return nullptr;
}

void print_around_block_end(std::FILE* out, const char* const (&pieces)[2])
{
    std::fputs(pieces[0], out);
    if (pieces[1] != nullptr) {
        std::fprintf(out, "%ld", SETTINGS_END);
        std::fputs(pieces[1], out);
    }
}
