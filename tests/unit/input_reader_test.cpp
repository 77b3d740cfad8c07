/*
 * Checks the input reader on real streams. A table row gets a fresh input_stream, one call of the
 * reader, and then rest_of, which drains what is left, so it pins both the answer and how far the
 * call read. The last test takes the descriptor away and shows that a failed read counts as the
 * end of the input.
 */
#include "failing_stream.h"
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
    // Far more digits than 32 bits can hold: the value stops at NUMBER_LIMIT, yet all 5000 digits
    // are consumed and only ";" is left.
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
        // No row expects 77 as a number read, so finding it again shows that the call left the
        // value alone.
        std::uint32_t value = 77;
        EXPECT_EQ(read_number(in.get(), value), r.result) << r.input.substr(0, 20);
        EXPECT_EQ(value, r.value) << r.input.substr(0, 20);
        // White space is consumed even when no number follows, so "  abc" leaves "abc"; a sign is
        // not, so "-1" stays whole.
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
    // rest_of has drained the stream, so this runs at the end of the input and must still return.
    discard_line(in.get());
    EXPECT_FALSE(skip_char(in.get(), ':'));
}

TEST(InputReader, RestOfLineIsBlankTakesTheBlanksAndTheLineBreakOnly)
{
    struct row {
        std::string input;
        bool blank;
        std::string rest;
    };
    const row rows[] = {
        {"\nnext", true, "next"},
        {" \t\r\v\f\nnext", true, "next"},
        {"  ", true, ""},
        {"", true, ""},
        {" x\nnext", false, "x\nnext"},
        {"\v\f5\n", false, "5\n"},
    };
    for (const row& r : rows) {
        const input_stream in(r.input);
        ASSERT_TRUE(in);
        EXPECT_EQ(rest_of_line_is_blank(in.get()), r.blank) << testing::PrintToString(r.input);
        // A blank line loses its line break too; otherwise reading stops before the first other
        // character, so " x\nnext" leaves "x\nnext".
        EXPECT_EQ(rest_of(in.get()), r.rest) << testing::PrintToString(r.input);
    }
}

TEST(InputReader, FirstCharPassesOverAByteOrderMarkOnly)
{
    struct row {
        std::string input;
        int first;
        std::string rest;
    };
    const row rows[] = {
        {"\xEF\xBB\xBFy\n", 'y', "\n"},
        {"\xEF\xBB\xBF\n", '\n', ""},
        {"\xEF\xBB\xBF", EOF, ""},
        {"y\xEF\xBB\xBF", 'y', "\xEF\xBB\xBF"},
        // Only the start of a mark: its first byte is the answer, and what
        // matched after it goes with the rest of that line.
        {"\xEF\xBBy\n", 0xEF, "y\n"},
        {"\xEF\n", 0xEF, "\n"},
        {"\xEF", 0xEF, ""},
    };
    for (const row& r : rows) {
        const input_stream in(r.input);
        ASSERT_TRUE(in);
        EXPECT_EQ(read_first_char(in.get()), r.first) << r.input;
        EXPECT_EQ(rest_of(in.get()), r.rest) << r.input;
    }
}

TEST(InputReader, AFailedReadEndsTheInputForGood)
{
    // A read that fails, as a broken device's does, with input still there.
    const input_stream in("12 34\n");
    ASSERT_TRUE(in);
    // Must come before the first read: one that had filled the buffer could let "12 34" be served
    // without the descriptor.
    fail_every_read(in.get());
    std::uint32_t value = 77;
    EXPECT_EQ(read_number(in.get(), value), scan_result::input_ended);
    EXPECT_TRUE(input_failed(in.get()));
    EXPECT_FALSE(discard_line(in.get()));
    EXPECT_EQ(read_char(in.get()), EOF);
    EXPECT_EQ(value, 77U);
}

} // namespace
