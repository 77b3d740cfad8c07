#include "dialogue.h"
#include "input_reader.h"
#include "settings_block.h"

#include <cctype>

namespace {

void report_input_ended()
{
    std::printf("\nInput ended, \"%s\" was not changed.\n", TARGET_FILE_NAME);
}

// One character answers, after a byte-order mark that may open the input:
// Enter alone keeps the default (off), 'y' or 'Y' turns the frame on,
// anything else off. The rest of its line is dropped.
std::optional<bool> ask_timeframe_on(std::FILE* in)
{
    const char default_answer = 'n';
    std::printf("Enable timeframe (y/n) [%c]: ", default_answer);
    const int answer = read_first_char(in);
    if (answer == EOF)
        return std::nullopt;
    if (answer == '\n')
        return default_answer == 'y';
    if (!discard_line(in))
        return std::nullopt;
    return std::toupper(answer) == 'Y';
}

// Asks start and end until the start lies before the end. Returns false
// when the input ends.
bool ask_time_frame(std::FILE* in, settings_block& block)
{
    for (;;) {
        std::fputs("\nEnter start time (hh:mm:ss) : ", stdout);
        const auto start = ask_time(in);
        if (!start)
            return false;
        std::fputs("\nEnter end time (hh:mm:ss) : ", stdout);
        const auto end = ask_time(in);
        if (!end)
            return false;
        if (*start < *end) {
            block.frame_start = *start;
            block.frame_end = *end;
            return true;
        }
        std::printf("Time invalid, starting time (%lu) must be less than the ending time (%lu)...\n",
                    static_cast<unsigned long>(*start), static_cast<unsigned long>(*end));
    }
}

} // namespace

std::optional<std::uint16_t> ask_timeout(std::FILE* in)
{
    for (;;) {
        std::uint32_t timeout = 0;
        const scan_result result = read_number(in, timeout);
        if (result == scan_result::input_ended)
            return std::nullopt;
        if (result == scan_result::number && timeout <= TIMEOUT_LIMIT)
            return static_cast<std::uint16_t>(timeout);
        if (result == scan_result::not_a_number && !discard_line(in))
            return std::nullopt;
        std::fputs("Invalid timeout, try again : ", stdout);
    }
}

void ask_settings(std::FILE* in)
{
    settings_block block{};
    const auto timeframe_on = ask_timeframe_on(in);
    if (!timeframe_on)
        return report_input_ended();
    if (echo_enabled)
        std::printf("; Timeframe=%u\n", *timeframe_on ? 1U : 0U);
    block.timeframe_on = *timeframe_on ? 1 : 0;
    if (*timeframe_on && !ask_time_frame(in, block))
        return report_input_ended();

    std::fputs("\nEnter default timeout in seconds : ", stdout);
    const auto timeout = ask_timeout(in);
    if (!timeout)
        return report_input_ended();
    if (echo_enabled)
        std::printf("; Timer=%u\n", static_cast<unsigned>(*timeout));
    block.timeout = *timeout;
    write_settings(block);
}
