// vexaget: shows what the settings block of each file holds.
#pragma once

// Its exit statuses, the worst that any file gave.
enum exit_status : int {
    EXIT_DIALOGUE_BLOCKS = 0,  // every file held a block vexaset could have written
    EXIT_FOREIGN_BLOCK = 1,    // some block is not one vexaset could have written
    EXIT_UNREAD_FILE = 2,      // some file could not be read or is too short, or
                               // the output could not be written
    EXIT_USAGE_ERROR = 3,      // the command line is wrong; nothing was read
};

// The whole program after the platform's start: argv as UTF-8 where the
// system's arguments are not bytes. Returns the exit status.
int run_vexaget(int argc, const char* const argv[]);
