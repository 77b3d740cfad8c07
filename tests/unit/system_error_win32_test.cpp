/*
 * Captures what report_last_error prints on standard output and checks its single line.
 */
#include "platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string error_line(system_error_code code)
{
    testing::internal::CaptureStdout();
    report_last_error(code);
    return testing::internal::GetCapturedStdout();
}

TEST(SystemError, TheSystemsTextOnOneLine)
{
    const std::string line = error_line(2);
    EXPECT_EQ(line.rfind("Error code 0x2: ", 0), 0U) << line;
    // The sizeof counts the terminating null too, so at least two characters of system text are
    // needed to pass.
    EXPECT_GT(line.size(), sizeof "Error code 0x2: \n") << line;
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 1) << line;
}

TEST(SystemError, ACodeWithoutSystemText)
{
    // The customer bit: no system message carries such a code.
    EXPECT_EQ(error_line(0x20000001), "Error code 0x20000001: no text for this code\n");
}

} // namespace
