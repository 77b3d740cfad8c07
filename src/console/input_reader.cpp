#include "input_reader.h"

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::uint32_t append_digit(std::uint32_t value, int digit)
{
    const auto next = std::uint64_t{value} * 10 + static_cast<std::uint64_t>(digit - '0');
    return next > NUMBER_LIMIT ? NUMBER_LIMIT : static_cast<std::uint32_t>(next);
}

} // namespace

int read_char(std::FILE* in)
{
    std::fflush(stdout);
    return std::getc(in);
}

scan_result read_number(std::FILE* in, std::uint32_t& value)
{
    int c = read_char(in);
    while (is_space(c))
        c = std::getc(in);
    if (c == EOF)
        return scan_result::input_ended;
    if (!is_digit(c)) {
        std::ungetc(c, in);
        return scan_result::not_a_number;
    }
    std::uint32_t digits_value = 0;
    for (; is_digit(c); c = std::getc(in))
        digits_value = append_digit(digits_value, c);
    if (c != EOF)
        std::ungetc(c, in);
    value = digits_value;
    return scan_result::number;
}

bool skip_char(std::FILE* in, char expected)
{
    const int c = std::getc(in);
    if (c == static_cast<unsigned char>(expected))
        return true;
    if (c != EOF)
        std::ungetc(c, in);
    return false;
}

void discard_line(std::FILE* in)
{
    int c = std::getc(in);
    while (c != '\n' && c != EOF)
        c = std::getc(in);
}
