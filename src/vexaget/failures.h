// How each way of failing to read a file's block is told: on the error
// line every form prints, and in JSON.
#pragma once

#include "file_access.h"

#include <cstdio>

struct failure_text {
    const char* action;  // "Error <action> \"NAME\"..."
    // What follows the quoted name on the error line, and the JSON "error",
    // each in one piece, or in two with the block's end between them.
    const char* reason[2];
    const char* json_error[2];
    bool has_code;       // the system's code and text belong to it
};

// The words for `outcome`; nullptr when the block was read.
const failure_text* failure_text_of(read_outcome outcome);

// `pieces` with the block's end between them where there are two.
void print_around_block_end(std::FILE* out, const char* const (&pieces)[2]);
