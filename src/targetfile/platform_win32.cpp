#include "platform.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

void prepare_process() {}

void finish_process() {}

std::FILE* open_target_file(const char* name)
{
    return std::fopen(name, "r+b");
}

bool sync_to_storage(std::FILE* file)
{
    // FlushFileBuffers underneath, which leaves its code for GetLastError.
    return _commit(_fileno(file)) == 0;
}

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
    std::printf("Error code 0x%lx: %s\n", code,
                length != 0 && text != nullptr ? text : "no text for this code");
    LocalFree(text);
}
