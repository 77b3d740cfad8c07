// Holds a file open for update, as a program that works on it keeps it,
// sharing it for reading and writing, and with a lock over some of its
// bytes or none, while another program runs. Exits with that program's
// exit status.
//
//     hold_open.exe PROGRAM FILE LOCK [ARG...]
//
// LOCK is "none", or "exclusive" or "shared" with the range's first byte
// and its length: "exclusive:496:16". The ARGs, which hold no blank or
// quote, go to the program, which gets this program's standard handles.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <process.h>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const char* of)
{
    std::fprintf(stderr, "hold_open: %s %s (error %lu)\n", what, of, GetLastError());
    std::exit(1);
}

void take_lock(HANDLE file, const char* lock)
{
    if (std::strcmp(lock, "none") == 0)
        return;
    char kind[16] = {};
    unsigned long offset = 0;
    unsigned long length = 0;
    if (std::sscanf(lock, "%15[a-z]:%lu:%lu", kind, &offset, &length) != 3)
        fail("not a lock:", lock);
    const DWORD flags = std::strcmp(kind, "exclusive") == 0 ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    OVERLAPPED at{};
    at.Offset = offset;
    if (!LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &at))
        fail("cannot lock", lock);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fputs("usage: hold_open PROGRAM FILE LOCK [ARG...]\n", stderr);
        return 1;
    }
    const char* const program = argv[1];
    const char* const file = argv[2];
    std::vector<const char*> arguments{program};
    arguments.insert(arguments.end(), argv + 4, argv + argc);
    arguments.push_back(nullptr);
    const HANDLE held = CreateFileA(file, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        fail("cannot open", file);
    take_lock(held, argv[3]);
    std::fflush(stdout);
    const intptr_t status = _spawnv(_P_WAIT, program, arguments.data());
    CloseHandle(held);
    if (status < 0)
        fail("cannot start", program);
    return static_cast<int>(status);
}
