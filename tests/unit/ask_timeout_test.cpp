/*
 * Checks that ask_timeout takes a whole number from 0 to 65535 only when it stands alone on its
 * line, and otherwise drops the line and asks again. Each row compares the exact output as well as
 * the result, so a retry message too many or too few fails.
 */
#include "dialogue.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(AskTimeout, WholeSixteenBitRangeAloneOnItsLine)
{
    struct row {
        std::string input;
        std::optional<std::uint16_t> timeout;
        std::string output;
    };
    const std::string retry = "Invalid timeout, try again : ";
    // 65536 is one past the range and would wrap to 0 in 16 bits if it were not refused. In "abc
    // 8" the 8 goes with its line, so the answer is 9.
    const row rows[] = {
        {"0\n", 0, ""},
        {"\n \n 255\n", 255, ""},
        {"300\n", 300, ""},
        {"65535\n", 65535, ""},
        {"65536\n7\n", 7, retry},
        {"99999999999999999999\n7\n", 7, retry},
        {"-1\n7\n", 7, retry},
        {"abc 8\n9\n", 9, retry},
        {"", std::nullopt, ""},
        {"x\n", std::nullopt, retry},
        // Only blanks may follow the number on its line; a refused line
        // goes whole, so nothing of it answers the retry.
        {"30 \t\r\n", 30, ""},
        {"30", 30, ""},
        {"30\r\n", 30, ""},
        {"0x1E\n7\n", 7, retry},
        {"1,5\n7\n", 7, retry},
        {"1.5\n7\n", 7, retry},
        {"1 000\n7\n", 7, retry},
        {"30s\n7\n", 7, retry},
        {"65536 1\n7\n", 7, retry},
        {"30s", std::nullopt, retry},
    };
    for (const row& r : rows) {
        const input_stream in(r.input);
        // The loop is in the test body, so a stream that fails to open ends the whole test.
        ASSERT_TRUE(in);
        testing::internal::CaptureStdout();
        const auto timeout = ask_timeout(in.get());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.output) << r.input;
        EXPECT_EQ(timeout, r.timeout) << r.input;
    }
}

} // namespace
