#include "settings_block.h"
#include "system_error.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Prints what failed, then the system's word on it. The code is taken
// before anything is printed, since printing may change it.
[[gnu::format(printf, 1, 2)]] void report_failure(const char* format, ...)
{
    const system_error_code code = last_system_error();
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    report_last_error(code);
}

// The block counts as written only once it has left the stream's buffer:
// a full disk shows at the flush, and a failed close is not reported.
bool put_block(std::FILE* file, const settings_block& block)
{
    return std::fwrite(&block, 1, SETTINGS_SIZE, file) == SETTINGS_SIZE
        && std::fflush(file) == 0;
}

} // namespace

void write_settings(const settings_block& block)
{
    std::printf("Opening %s\n", TARGET_FILE_NAME);
    std::FILE* file = std::fopen(TARGET_FILE_NAME, "r+b");
    if (file == nullptr) {
        report_failure("Error opening \"%s\" for read/write.\n", TARGET_FILE_NAME);
        return;
    }
    if (std::fseek(file, SETTINGS_OFFSET, SEEK_SET) != 0) {
        report_failure("Error seeking to %lu in \"%s\".\n",
                       static_cast<unsigned long>(SETTINGS_OFFSET), TARGET_FILE_NAME);
    } else {
        std::fputs("Writing...\n", stdout);
        if (put_block(file, block))
            std::fputs("OK\n", stdout);
        else
            report_failure("Error writing to \"%s\".\n", TARGET_FILE_NAME);
    }
    std::printf("Closing %s\n", TARGET_FILE_NAME);
    std::fclose(file);
}
