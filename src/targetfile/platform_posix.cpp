#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

std::FILE* open_target_file(const char* name)
{
    return std::fopen(name, "r+b");
}

bool sync_to_storage(std::FILE* file)
{
    return fsync(fileno(file)) == 0;
}

system_error_code last_system_error()
{
    return static_cast<system_error_code>(errno);
}

// strerror speaks the language of the locale's messages, and names every
// code, an unknown one too ("Unknown error N").
void report_last_error(system_error_code code)
{
    std::printf("Error code 0x%lx: %s\n", code, std::strerror(static_cast<int>(code)));
    std::fflush(stdout);
}
