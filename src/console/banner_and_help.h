// What vexaset says before any question: its banner, and the help that its
// command line may ask for instead of the dialogue.
#pragma once

// The two banner lines: the tool, its file and version; the web address.
void print_banner();

// The answer to the help switch.
void print_help();

// True for "/?" or "-?", with anything after the '?'.
bool is_help_switch(const char* argument);

// True when any argument after the program's name is the help switch.
bool has_help_switch(int argc, const char* const argv[]);
