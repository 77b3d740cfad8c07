// The settings dialogue: the questions, the answers they take and their
// echo, before the answers go to the file update.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

// Asks every question, echoing each accepted answer on a line of its own,
// then hands the answers to write_settings. When the input ends first it
// says so and leaves the target file alone.
void ask_settings(std::FILE* in = stdin);

// Reads a time of day as hh:mm:ss after the caller's prompt, asking again
// until it is in range. A field the entry leaves out keeps its value from
// the previous attempt (0 at first). Echoes the accepted time and returns
// it as seconds since midnight, or nothing when the input ends.
std::optional<std::uint32_t> ask_time(std::FILE* in = stdin);

// Reads the default timeout, asking again until it is a number from 0 to
// TIMEOUT_LIMIT alone on its line: after its digits only blanks may stand
// before the line break or the end of the input. A refused line is dropped
// whole. Returns nothing when the input ends.
std::optional<std::uint16_t> ask_timeout(std::FILE* in = stdin);
