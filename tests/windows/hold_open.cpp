// Holds a file open for update, as a program that works on it keeps it,
// sharing it for reading and writing, while another program runs. Exits
// with that program's exit status.
//
//     hold_open.exe PROGRAM FILE [ARG...]
//
// The ARGs, which hold no blank or quote, go to the program, which gets
// this program's standard handles.

#include <windows.h>

#include <cstdio>
#include <process.h>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: hold_open PROGRAM FILE [ARG...]\n", stderr);
        return 1;
    }
    const char* const program = argv[1];
    const char* const file = argv[2];
    std::vector<const char*> arguments{program};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    arguments.push_back(nullptr);
    const HANDLE held = CreateFileA(file, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open %s (error %lu)\n", file, GetLastError());
        return 1;
    }
    std::fflush(stdout);
    const intptr_t status = _spawnv(_P_WAIT, program, arguments.data());
    CloseHandle(held);
    if (status < 0) {
        std::fprintf(stderr, "hold_open: cannot start %s\n", program);
        return 1;
    }
    return static_cast<int>(status);
}
