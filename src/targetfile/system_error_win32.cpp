#include "system_error.h"

#include <windows.h>

#include <cstdio>

system_error_code last_system_error()
{
    return GetLastError();
}

void report_last_error(system_error_code code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // The text is printed exactly as the system gave it, line break and all.
    std::printf("Error code 0x%lx: %s\n", code,
                length != 0 && text != nullptr ? text : "no text for this code");
    LocalFree(text);
}
