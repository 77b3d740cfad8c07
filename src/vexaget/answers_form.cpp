// The answers that make vexaset write the same block, for its standard
// input; of one file only.
#include "forms.h"

// A line break on its own after each answer, CR LF where text files have
// it: the text stream puts it there.
void print_answers(std::FILE* out, const listed_file&, const settings_block& block)
{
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

namespace {

// Never answers that would write something else: the bytes go to standard
// error, and the output stays empty.
void print_foreign(std::FILE*, const listed_file&, const unsigned char (&bytes)[SETTINGS_SIZE])
{
    print_foreign_block(stderr, bytes);
}

} // namespace

const form_printers ANSWERS_FORM{
    "--answers", "the answers that make vexaset write the same block\n(one FILE at most)", true,
    nullptr,     nullptr, print_answers, print_foreign, nullptr, nullptr};
