// What reading a settings block asks of the operating system. One
// implementation per platform, chosen by the build.
#pragma once

#include "platform.h"
#include "settings_block.h"

#include <cstdio>

enum class read_outcome {
    read,         // the block's 16 bytes are in
    open_failed,  // the file could not be opened: `code` says why
    not_a_file,   // a folder, a FIFO, a device: nothing is read from it
    read_failed,  // the read failed: `code` says why
    too_short,    // the file ends before the block does
};

struct block_read {
    read_outcome outcome;
    system_error_code code;  // the system's, for open_failed and read_failed
};

// Reads the 16 bytes at SETTINGS_OFFSET of the file `name` (UTF-8 where the
// system's names are not bytes). The file is opened read-only, only if it
// exists, and is never written; an open never waits, whatever the file is.
// Windows lets other programs go on reading and writing it meanwhile.
block_read read_settings_block(const char* name, unsigned char (&bytes)[SETTINGS_SIZE]);
