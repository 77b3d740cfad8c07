// vexaget: shows what the settings block of each file holds.
#pragma once

// Its exit statuses. Where files are read, the worst that any file gave.
enum exit_status : int {
    EXIT_DONE = 0,           // every file held a block vexaset could have written,
                             // or the help or version asked for was printed
    EXIT_FOREIGN_BLOCK = 1,  // some block is not one vexaset could have written
    EXIT_TROUBLE = 2,        // some file could not be read or is too short, the
                             // output could not be written, or memory ran out
    EXIT_USAGE_ERROR = 3,    // the command line is wrong; nothing was read
};

// The whole program after the platform's start: argv as UTF-8 where the
// system's arguments are not bytes. Returns the exit status.
int run_vexaget(int argc, const char* const argv[]);
