#include "write_settings.h"
#include "platform.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Every line is out before the step it announces, whatever standard output
// is: a log of a run that is stopped part way shows how far it got. Line
// buffering cannot promise that (a file or a pipe is fully buffered, and
// msvcrt buffers a line no differently), so each line is flushed. The
// formats are checked by the rules of the printf that runs, which the
// build names.
[[gnu::format(VEXASET_PRINTF_FORMAT, 1, 0)]] void print_out(const char* format, std::va_list args)
{
    std::vprintf(format, args);
    std::fflush(stdout);
}

[[gnu::format(VEXASET_PRINTF_FORMAT, 1, 2)]] void announce(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    print_out(format, args);
    va_end(args);
}

// Prints what failed, then the system's word on it. The code is taken
// before anything is printed, since printing may change it.
[[gnu::format(VEXASET_PRINTF_FORMAT, 1, 2)]] void report_failure(const char* format, ...)
{
    const system_error_code code = last_system_error();
    std::va_list args;
    va_start(args, format);
    print_out(format, args);
    va_end(args);
    report_last_error(code);
}

// The whole block or none of it: a size limit that would cut it short is
// a failed write before a byte goes out, and so is another process's lock
// over it where the system enforces locks. It counts as written only once
// it is on stable storage: a full disk shows at the flush, a failing device
// at the sync. What closing reports afterwards is not looked at.
bool put_block(std::FILE* file, const settings_block& block)
{
    const auto offset = static_cast<std::uint64_t>(SETTINGS_OFFSET);
    if (!size_limit_allows(static_cast<std::uint64_t>(SETTINGS_END))
        || !lock_range(file, offset, SETTINGS_SIZE))
        return false;
    const bool written = std::fwrite(&block, 1, SETTINGS_SIZE, file) == SETTINGS_SIZE
        && std::fflush(file) == 0 && sync_to_storage(file);
    unlock_range(file, offset, SETTINGS_SIZE);
    return written;
}

} // namespace

void write_settings(const settings_block& block)
{
    announce("Opening %s\n", TARGET_FILE_NAME);
    std::FILE* file = open_target_file(TARGET_FILE_NAME);
    if (file == nullptr) {
        report_failure("Error opening \"%s\" for read/write.\n", TARGET_FILE_NAME);
        return;
    }
    // A buffer of one block, and SETTINGS_OFFSET a multiple of its size:
    // positioning then reads nothing from the file, so the file is only
    // written and the sync has nothing but the block to carry.
    char buffer[SETTINGS_SIZE];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    if (std::fseek(file, SETTINGS_OFFSET, SEEK_SET) != 0) {
        report_failure("Error seeking to %lu in \"%s\".\n",
                       static_cast<unsigned long>(SETTINGS_OFFSET), TARGET_FILE_NAME);
    } else {
        announce("Writing...\n");
        if (put_block(file, block))
            announce("OK\n");
        else
            report_failure("Error writing to \"%s\".\n", TARGET_FILE_NAME);
    }
    announce("Closing %s\n", TARGET_FILE_NAME);
    std::fclose(file);
}
