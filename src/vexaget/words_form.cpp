// In words, for people: with several files each file's lines follow its
// name, and a blank line stands between two files'.
#include "forms.h"
#include "name_output.h"

void print_in_words(std::FILE* out, const settings_block& block)
{
    std::fputs("time frame: ", out);
    // The stored times are left out when the frame is off, whatever they hold.
    if (block.timeframe_on == 0) {
        std::fputs("off", out);
    } else {
        std::fputs("on, ", out);
        print_clock(out, block.frame_start);
        std::fputs(" to ", out);
        print_clock(out, block.frame_end);
    }
    // The leading line break ends the time frame line for both branches above. Only 1 takes the
    // singular; 0 prints "0 seconds".
    std::fprintf(out, "\ntimeout: %u %s\n", static_cast<unsigned>(block.timeout),
                 block.timeout == 1 ? "second" : "seconds");
}

void print_foreign_block(std::FILE* out, const unsigned char (&bytes)[SETTINGS_SIZE])
{
    std::fputs("not a block vexaset writes: ", out);
    print_block_bytes(out, bytes, " ");
    std::fputs("\n", out);
}

namespace {

void print_heading(std::FILE* out, const listed_file& file)
{
    if (!file.among_several)
        return;
    std::fputs("==> ", out);
    print_file_name(out, file.name);
    std::fputs(" <==\n", out);
}

void print_blank_line(std::FILE* out)
{
    std::fputs("\n", out);
}

void print_block(std::FILE* out, const listed_file& file, const settings_block& block)
{
    print_heading(out, file);
    print_in_words(out, block);
}

void print_foreign(std::FILE* out, const listed_file& file,
                   const unsigned char (&bytes)[SETTINGS_SIZE])
{
    print_heading(out, file);
    print_foreign_block(out, bytes);
}

} // namespace

const form_printers WORDS_FORM{
    nullptr, nullptr, false, nullptr, print_blank_line, print_block, print_foreign, nullptr, nullptr};
