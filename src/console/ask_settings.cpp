#include "dialogue.h"
#include "input_reader.h"
#include "write_settings.h"

namespace {

struct time_frame {
    std::uint32_t start;
    std::uint32_t end;
};

void report_input_ended()
{
    std::printf("\nInput ended, \"%s\" was not changed.\n", TARGET_FILE_NAME);
}

// One character answers, after a byte-order mark that may open the input:
// Enter alone keeps the default (off), 'y' or 'Y' turns the frame on,
// anything else off, whatever the locale. The rest of its line is dropped.
std::optional<bool> ask_frame_enabled(std::FILE* in)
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
    return answer == 'y' || answer == 'Y';
}

// Asks start and end until the start lies before the end. Returns nothing
// when the input ends.
std::optional<time_frame> ask_frame_times(std::FILE* in)
{
    for (;;) {
        std::fputs("\nEnter start time (hh:mm:ss) : ", stdout);
        const auto start = ask_time(in);
        if (!start)
            return std::nullopt;
        std::fputs("\nEnter end time (hh:mm:ss) : ", stdout);
        const auto end = ask_time(in);
        if (!end)
            return std::nullopt;
        if (*start < *end)
            return time_frame{*start, *end};
        std::printf("Time invalid, starting time (%lu) must be less than the ending time (%lu)...\n",
                    static_cast<unsigned long>(*start), static_cast<unsigned long>(*end));
    }
}

} // namespace

void ask_settings(std::FILE* in)
{
    const auto frame_enabled = ask_frame_enabled(in);
    if (!frame_enabled)
        return report_input_ended();
    std::printf("; Timeframe=%u\n", *frame_enabled ? 1U : 0U);
    time_frame frame{0, 0};
    if (*frame_enabled) {
        const auto times = ask_frame_times(in);
        if (!times)
            return report_input_ended();
        frame = *times;
    }

    std::fputs("\nEnter default timeout in seconds : ", stdout);
    const auto timeout = ask_timeout(in);
    if (!timeout)
        return report_input_ended();
    std::printf("; Timer=%u\n", static_cast<unsigned>(*timeout));

    settings_block block{};
    block.timeout = *timeout;
    block.timeframe_on = *frame_enabled ? 1 : 0;
    block.frame_start = frame.start;
    block.frame_end = frame.end;
    write_settings(block);
}
