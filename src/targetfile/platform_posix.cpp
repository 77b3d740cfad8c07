#include "platform.h"

#include <cerrno>
#include <clocale>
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

// strerror names every code, an unknown one too ("Unknown error N"), in
// the language of the user's locale, once the locale is taken: with its
// characters too, as glibc would transliterate them otherwise. A locale
// that is not installed leaves "C", and so the English text. Taken here,
// when a failure is reported, and not at the start: loading a locale costs
// a tenth of a whole run, and nothing else the tool prints depends on it.
void report_last_error(system_error_code code)
{
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    std::printf("Error code 0x%lx: %s\n", code, std::strerror(static_cast<int>(code)));
    std::fflush(stdout);
}
