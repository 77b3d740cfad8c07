// The operating system's report of a failed call. One implementation per
// platform; the rest of the tool only passes the code along.
#pragma once

using system_error_code = unsigned long;

// The calling thread's code for the call that has just failed. Take it at
// once: anything printed in between may overwrite it.
system_error_code last_system_error();

// Prints "Error code 0x<code>: <system text>" for a code taken by
// last_system_error().
void report_last_error(system_error_code code);
