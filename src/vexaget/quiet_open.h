// POSIX systems alone: opening a file to read its block. What the system
// offers beyond POSIX for it lives in one file per system, chosen by the
// build.
#pragma once

// Opens `name` read-only, the descriptor closed on exec. Opening a FIFO does
// not wait for a writer, nor a terminal become the process's own; reading
// leaves the access time alone where the system lets this user ask that.
// A descriptor, or -1 with errno set.
int open_quietly(const char* name);
