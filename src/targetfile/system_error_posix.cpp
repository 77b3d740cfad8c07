/*
 * Takes errno as the failure's code and lets strerror put it into words.
 */
#include "system_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

system_error_code last_system_error()
{
    return static_cast<system_error_code>(errno);
}

void report_last_error(system_error_code code)
{
    std::printf("Error code 0x%lx: %s\n", code, std::strerror(static_cast<int>(code)));
}
