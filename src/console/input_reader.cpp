/*
 * Parses typed answers straight from the stream, one character at a time. Every read passes
 * through next_char, and the stream is the only state the functions share, so each starts where
 * the last one stopped. A number's terminator is pushed back for skip_char, rest_of_line_is_blank
 * or discard_line to take.
 */
#include "input_reader.h"
#include "input_wait.h"

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::uint32_t append_digit(std::uint32_t value, int digit)
{
    // The 64-bit sum lets an overflow show before it is clamped: 429496729 followed by '6' gives
    // 4294967296, which becomes 4294967295, and further digits leave it there.
    const auto next = std::uint64_t{value} * 10 + static_cast<std::uint64_t>(digit - '0');
    return next > NUMBER_LIMIT ? NUMBER_LIMIT : static_cast<std::uint32_t>(next);
}

bool is_blank(int c) { return is_space(c) && c != '\n'; }

// Every read goes through here, so that the end stays the end. A read that
// failed only because the input had nothing yet is made again once it has.
int next_char(std::FILE* in)
{
    if (std::feof(in) || std::ferror(in))
        return EOF;
    int c = std::getc(in);
    while (c == EOF && std::ferror(in) && waited_for_input(in))
        c = std::getc(in);
    return c;
}

void unread(int c, std::FILE* in)
{
    if (c != EOF)
        std::ungetc(c, in);
}

} // namespace

bool input_failed(std::FILE* in)
{
    return std::ferror(in) != 0;
}

int read_char(std::FILE* in)
{
    std::fflush(stdout);
    return next_char(in);
}

int read_first_char(std::FILE* in)
{
    static constexpr unsigned char byte_order_mark[] = {0xEF, 0xBB, 0xBF};
    const int first = read_char(in);
    if (first != byte_order_mark[0])
        return first;
    for (std::size_t i = 1; i < sizeof byte_order_mark; ++i) {
        const int c = next_char(in);
        if (c != byte_order_mark[i]) {
            // For EF BB 41 the 41 goes back and EF is returned; BB stays consumed, since only one
            // pushed-back character is guaranteed.
            unread(c, in);
            return first;
        }
    }
    return read_char(in);
}

scan_result read_number(std::FILE* in, std::uint32_t& value)
{
    int c = read_char(in);
    while (is_space(c))
        c = next_char(in);
    if (c == EOF)
        return scan_result::input_ended;
    if (!is_digit(c)) {
        unread(c, in);
        return scan_result::not_a_number;
    }
    std::uint32_t digits_value = 0;
    for (; is_digit(c); c = next_char(in))
        digits_value = append_digit(digits_value, c);
    // Digits cut short by a failed read may be only part of the number, so value keeps its old
    // content; a plain end of input still accepts them.
    if (input_failed(in))
        return scan_result::input_ended;
    unread(c, in);
    value = digits_value;
    return scan_result::number;
}

bool skip_char(std::FILE* in, char expected)
{
    const int c = next_char(in);
    if (c == static_cast<unsigned char>(expected))
        return true;
    unread(c, in);
    return false;
}

bool rest_of_line_is_blank(std::FILE* in)
{
    int c = next_char(in);
    while (is_blank(c))
        c = next_char(in);
    if (c == '\n' || c == EOF)
        return true;
    unread(c, in);
    return false;
}

bool discard_line(std::FILE* in)
{
    int c = next_char(in);
    while (c != '\n' && c != EOF)
        c = next_char(in);
    return !input_failed(in);
}
