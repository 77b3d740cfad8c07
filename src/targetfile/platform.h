// What the file update asks of the operating system. One implementation
// per platform, chosen by the build; the update calls only these.
#pragma once

#include <cstdio>

using system_error_code = unsigned long;

// Opens an existing file for update in binary mode, as fopen "r+b" does,
// in the folder the user sees as current.
std::FILE* open_target_file(const char* name);

// Moves what a flushed stream has written onto stable storage. False when
// the system cannot confirm that; last_system_error() then tells why.
bool sync_to_storage(std::FILE* file);

// The calling thread's code for the call that has just failed. Take it at
// once: anything printed in between may overwrite it.
system_error_code last_system_error();

// Prints "Error code 0x<code>: <system text>" on one line for a code taken
// by last_system_error(), and writes it out at once. A code that the
// system has no text for reads "no text for this code".
void report_last_error(system_error_code code);
