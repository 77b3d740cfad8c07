// The console side of the tool: the command line and the settings dialogue.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

// The two banner lines: the tool, its file and version; the web address.
void print_banner();

// The answer to the help switch.
void print_help();

// True for "/?" or "-?", with anything after the '?'.
bool is_help_switch(const char* argument);

// True when any argument after the program's name is the help switch.
bool has_help_switch(int argc, const char* const argv[]);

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
