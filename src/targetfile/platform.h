// Everything the tool asks of the operating system. One implementation per
// platform, chosen by the build; the logic calls only these.
#pragma once

#include <cstdio>

using system_error_code = unsigned long;

// First thing in main: makes the process safe to run however it was
// started. On POSIX a closed standard descriptor gets /dev/null, so the
// target file can never become one, and a vanished reader of the output or
// a file-size limit turn into failed writes instead of killing the run.
void prepare_process();

// Last thing in main, on every path.
void finish_process();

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
// by last_system_error().
void report_last_error(system_error_code code);

// Whether the tool waits for Enter before it ends: when its console window
// was opened for it alone, as a double-click opens one, it would close
// before anyone read the outcome. Only a console that gives the answers can
// give that Enter. Decided alike everywhere; only Windows asks.
inline bool holds_console_window(unsigned long processes_on_console, bool input_is_console)
{
    return processes_on_console == 1 && input_is_console;
}
