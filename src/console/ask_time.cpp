#include "dialogue.h"
#include "input_reader.h"

namespace {

// Reads hours[:minutes[:seconds]] into the fields it gives, stopping at
// the first character that does not fit. The hours decide the result:
// once they are read, whatever follows merely ends the entry, unless a
// read fails on the way, which ends the input there and then.
scan_result read_time_entry(std::FILE* in, std::uint32_t& hours,
                            std::uint32_t& minutes, std::uint32_t& seconds)
{
    const scan_result result = read_number(in, hours);
    if (result == scan_result::number && skip_char(in, ':')
        && read_number(in, minutes) == scan_result::number && skip_char(in, ':'))
        read_number(in, seconds);
    return input_failed(in) ? scan_result::input_ended : result;
}

} // namespace

std::optional<std::uint32_t> ask_time(std::FILE* in)
{
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    for (;;) {
        const scan_result result = read_time_entry(in, hours, minutes, seconds);
        if (result == scan_result::input_ended)
            return std::nullopt;
        if (result == scan_result::number && hours <= 23 && minutes <= 59 && seconds <= 59)
            break;
        if (result == scan_result::not_a_number && !discard_line(in))
            return std::nullopt;
        std::fputs("Invalid time, try again : ", stdout);
    }
    const std::uint32_t time_of_day = hours * 3600 + minutes * 60 + seconds;
    std::printf("; Time=%lX\n", static_cast<unsigned long>(time_of_day));
    return time_of_day;
}
