// What the file update asks of the operating system, and the system error
// report that vexaget prints too. One implementation per platform, chosen
// by the build; the update calls only these.
#pragma once

#include <cstdint>
#include <cstdio>

using system_error_code = unsigned long;

// Opens an existing file for update in binary mode, as fopen "r+b" does,
// in the folder the user sees as current, on a descriptor that is none of
// the standard streams': what the tool prints never goes into it.
std::FILE* open_target_file(const char* name);

// Whether the process's file-size limit lets a file reach `size` bytes. A
// write past the limit would be cut short and leave part of it behind;
// false then, and last_system_error() gives the system's code for a file
// too large.
bool size_limit_allows(std::uint64_t size);

// Takes the file's bytes from `offset` on, `length` of them, for this
// process alone while it writes them: false when another process holds a
// lock over any of them, as only Windows enforces (last_system_error()
// then says so). Where the system has no such locks, or the file none (a
// device), it takes nothing and leaves the outcome to the write.
bool lock_range(std::FILE* file, std::uint64_t offset, std::uint64_t length);

// Gives back what lock_range took, keeping the last error code as it was.
void unlock_range(std::FILE* file, std::uint64_t offset, std::uint64_t length);

// Moves what a flushed stream has written onto stable storage. False when
// the system cannot confirm that; last_system_error() then tells why.
bool sync_to_storage(std::FILE* file);

// The calling thread's code for the call that has just failed. Take it at
// once: anything printed in between may overwrite it.
system_error_code last_system_error();

// Prints "Error code 0x<code>: <system text>" on one line to `out` for a
// code taken by last_system_error(), and writes it out at once. The text is
// the system's, in the user's language; a code it has no text for reads as
// the platform words it.
void report_last_error(system_error_code code, std::FILE* out = stdout);
