/*
 * Turns one typed line into the timeout, looping until a value fits or the input ends.
 */
#include "dialogue.h"
#include "input_reader.h"
#include "settings_block.h"

std::optional<std::uint16_t> ask_timeout(std::FILE* in)
{
    for (;;) {
        std::uint32_t timeout = 0;
        const scan_result result = read_number(in, timeout);
        if (result == scan_result::input_ended)
            return std::nullopt;
        const bool alone = result == scan_result::number && rest_of_line_is_blank(in);
        if (input_failed(in))
            return std::nullopt;
        if (alone && timeout <= TIMEOUT_LIMIT)
            return static_cast<std::uint16_t>(timeout);
        // A number alone on its line has already taken its line break along, so discarding again
        // would swallow the next line.
        if (!alone && !discard_line(in))
            return std::nullopt;
        std::fputs("Invalid timeout, try again : ", stdout);
    }
}
