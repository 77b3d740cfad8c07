/*
 * Checks how ask_time turns typed text into seconds of the day, when it asks again, and how much
 * input it leaves unread. Each row goes through check, which runs the question on a stream holding
 * the row's input and compares the result, the number of retry messages and the rest of the
 * stream. One test compares the whole output instead, for the echo of the accepted time.
 */
#include "count_of.h"
#include "dialogue.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace {

struct time_row {
    std::string input;
    // Empty when the input ends before a time is accepted.
    std::optional<std::uint32_t> seconds;
    std::size_t retries; // "Invalid time" messages
    std::string rest;   // input left for the next question
};

void check(const time_row& r)
{
    const input_stream in(r.input);
    // A failed ASSERT leaves only this function, so the caller's loop still runs the rows that
    // follow.
    ASSERT_TRUE(in);
    testing::internal::CaptureStdout();
    const auto seconds = ask_time(in.get());
    // The capture ends before the first EXPECT, so that a failure message is not swallowed by it.
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seconds, r.seconds) << r.input;
    EXPECT_EQ(count_of(output, "Invalid time, try again : "), r.retries) << r.input;
    EXPECT_EQ(rest_of(in.get()), r.rest) << r.input;
}

TEST(AskTime, RangeOfEachField)
{
    // 86399 is 23 * 3600 + 59 * 60 + 59. The next three rows put one field each just past its
    // limit, and the last overflows the hour. The line break after the accepted time stays unread.
    const time_row rows[] = {
        {"00:00:00\n", 0, 0, "\n"},
        {"23:59:59\n", 86399, 0, "\n"},
        {"00:02:05\n", 125, 0, "\n"},
        {"24:00:00\n1:0:0\n", 3600, 1, "\n"},
        {"12:60:00\n1:0:0\n", 3600, 1, "\n"},
        {"12:00:60\n1:0:0\n", 3600, 1, "\n"},
        {"99999999999999999999:0:0\n1:0:0\n", 3600, 1, "\n"},
    };
    for (const time_row& r : rows)
        check(r);
}

TEST(AskTime, PartialEntriesKeepTheOtherFields)
{
    // In the third row 75 is refused but kept, so "13" alone makes 13:75:00 and is refused as
    // well; the full entry then gives 47700 seconds after two retries.
    const time_row rows[] = {
        {"7\n", 7 * 3600, 0, "\n"},
        {"7:30\n", 7 * 3600 + 30 * 60, 0, "\n"},
        // A refused field keeps its value, so a shorter retry is refused too.
        {"12:75:00\n13\n13:15:00\n", 13 * 3600 + 15 * 60, 2, "\n"},
        {"1:2:99\n3\n4:0:0\n", 4 * 3600, 2, "\n"},
        {"1:2:99\n3:4\n", std::nullopt, 2, ""},
        // An entry that is not a number at all changes no field.
        {"1:2:99\nabc\n3\n4:0:0\n", 4 * 3600, 3, "\n"},
    };
    for (const time_row& r : rows)
        check(r);
}

TEST(AskTime, FormAndWhiteSpace)
{
    // White space may stand before a number, also after a colon, but not before a colon: "12 :30"
    // ends at 12 and leaves the rest. In "12:x" the colon is consumed and the x is left.
    const time_row rows[] = {
        {" \n 1:\n 2: 3 x", 3600 + 120 + 3, 0, " x"},
        {"01:00:00 02:00:00\n", 3600, 0, " 02:00:00\n"},
        {"12 :30\n", 12 * 3600, 0, " :30\n"},
        {"12:x\n", 12 * 3600, 0, "x\n"},
        {"abc\n5\n", 5 * 3600, 1, "\n"},
        {"-1:00:00\n5\n", 5 * 3600, 1, "\n"},
        {"\n\n   \n2\n", 2 * 3600, 0, "\n"},
    };
    for (const time_row& r : rows)
        check(r);
}

TEST(AskTime, EndOfInputGivesNoTime)
{
    // Blank input ends without a message; a refused entry gets its one message before the end is
    // found.
    const time_row rows[] = {
        {"", std::nullopt, 0, ""},
        {"  \n", std::nullopt, 0, ""},
        {"junk", std::nullopt, 1, ""},
        {"25:00:00", std::nullopt, 1, ""},
    };
    for (const time_row& r : rows)
        check(r);
}

TEST(AskTime, EchoesTheAcceptedTimeInUpperCaseHex)
{
    // 3600 is E10 in hex. The whole output is compared, so any further text would fail.
    const input_stream in("01:00:00\n");
    ASSERT_TRUE(in);
    testing::internal::CaptureStdout();
    ask_time(in.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "; Time=E10\n");
}

} // namespace
