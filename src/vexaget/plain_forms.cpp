/*
 * Writes a settings block as plain text to whatever stream the caller gives: in words for people,
 * or as the lines that answer vexaset's questions. The clock and hex printers add no line break or
 * quotes, so the other forms can set their output inside a line or a JSON string.
 */
#include "forms.h"

// Hours are not wrapped at 24: 3725 gives 01:02:05, and 90000 would give 25:00:00.
void print_clock(std::FILE* out, std::uint32_t seconds)
{
    std::fprintf(out, "%02lu:%02lu:%02lu", static_cast<unsigned long>(seconds / 3600),
                 static_cast<unsigned long>(seconds / 60 % 60),
                 static_cast<unsigned long>(seconds % 60));
}

void print_block_bytes(std::FILE* out, const unsigned char (&bytes)[SETTINGS_SIZE],
                       const char* separator)
{
    // The separator goes before each byte but the first, so none trails: 01 and ab with a space
    // give "01 ab".
    for (std::size_t i = 0; i < SETTINGS_SIZE; ++i)
        std::fprintf(out, "%s%02x", i == 0 ? "" : separator, bytes[i]);
}

void print_in_words(std::FILE* out, const settings_block& block)
{
    std::fputs("time frame: ", out);
    if (block.timeframe_on == 0) {
        std::fputs("off", out);
    } else {
        std::fputs("on, ", out);
        print_clock(out, block.frame_start);
        std::fputs(" to ", out);
        print_clock(out, block.frame_end);
    }
    std::fprintf(out, "\ntimeout: %u %s\n", static_cast<unsigned>(block.timeout),
                 block.timeout == 1 ? "second" : "seconds");
}

void print_foreign_block(std::FILE* out, const unsigned char (&bytes)[SETTINGS_SIZE])
{
    std::fputs("not a block vexaset writes: ", out);
    print_block_bytes(out, bytes, " ");
    std::fputs("\n", out);
}

// A line break on its own after each answer, CR LF where text files have
// it: the text stream puts it there.
void print_answers(std::FILE* out, const settings_block& block)
{
    // With the frame off no times are printed, and the timeout follows the "n" directly.
    if (block.timeframe_on == 0) {
        std::fputs("n\n", out);
    } else {
        std::fputs("y\n", out);
        print_clock(out, block.frame_start);
        std::fputs("\n", out);
        print_clock(out, block.frame_end);
        std::fputs("\n", out);
    }
    std::fprintf(out, "%u\n", static_cast<unsigned>(block.timeout));
}
