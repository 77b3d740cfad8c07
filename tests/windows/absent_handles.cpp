// Starts a program as another program may: with STARTF_USESTDHANDLES and
// some standard handles absent, the others this program's own. Exits with
// the program's exit status.
//
//     absent_handles.exe PROGRAM HANDLES [ARG...]
//
// HANDLES names the absent ones by number: 0 input, 1 output, 2 error. The
// ARGs, which hold no blank or quote, go to the program.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "absent_handles: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

HANDLE inherited(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        fail("usage: absent_handles.exe PROGRAM HANDLES [ARG...]");
    const char* absent = argv[2];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE* const handles[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    const DWORD names[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i)
        *handles[i] = std::strchr(absent, '0' + i) ? nullptr : inherited(names[i]);
    std::string command_line = std::string("\"") + argv[1] + "\"";
    for (int i = 3; i < argc; ++i)
        command_line += std::string(" ") + argv[i];
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &program))
        fail("cannot start the program");
    WaitForSingleObject(program.hProcess, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(program.hProcess, &status))
        fail("no exit status");
    return static_cast<int>(status);
}
