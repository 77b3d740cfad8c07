#include "input_reader.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadNumber, DigitsOnlySaturatingAndLeavingTheRest)
{
    struct row {
        std::string input;
        scan_result result;
        std::uint32_t value;   // 77 when untouched
        std::string rest;
    };
    const std::string overlong(5000, '9');
    const row rows[] = {
        {"0", scan_result::number, 0, ""},
        {"42\n", scan_result::number, 42, "\n"},
        {" \t\r\n\v\f 7:", scan_result::number, 7, ":"},
        {"007x", scan_result::number, 7, "x"},
        {"4294967295 ", scan_result::number, 4294967295U, " "},
        {"4294967296 ", scan_result::number, NUMBER_LIMIT, " "},
        {overlong + ";", scan_result::number, NUMBER_LIMIT, ";"},
        {"-1", scan_result::not_a_number, 77, "-1"},
        {"+1", scan_result::not_a_number, 77, "+1"},
        {"  abc", scan_result::not_a_number, 77, "abc"},
        {"", scan_result::input_ended, 77, ""},
        {" \n\n ", scan_result::input_ended, 77, ""},
    };
    for (const row& r : rows) {
        const input_stream in(r.input);
        ASSERT_TRUE(in);
        std::uint32_t value = 77;
        EXPECT_EQ(read_number(in.get(), value), r.result) << r.input.substr(0, 20);
        EXPECT_EQ(value, r.value) << r.input.substr(0, 20);
        EXPECT_EQ(rest_of(in.get()), r.rest) << r.input.substr(0, 20);
    }
}

TEST(InputReader, SkipCharAndDiscardLine)
{
    const input_stream in(":x rest of line\nnext");
    ASSERT_TRUE(in);
    EXPECT_TRUE(skip_char(in.get(), ':'));
    EXPECT_FALSE(skip_char(in.get(), ':'));
    discard_line(in.get());
    EXPECT_EQ(rest_of(in.get()), "next");
    discard_line(in.get());
    EXPECT_FALSE(skip_char(in.get(), ':'));
}

} // namespace
