#include "platform.h"

#include <windows.h>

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
    EXPECT_GT(line.size(), sizeof "Error code 0x2: \n") << line;
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 1) << line;
}

TEST(SystemError, ACodeWithoutSystemText)
{
    // The customer bit: no system message carries such a code.
    EXPECT_EQ(error_line(0x20000001), "Error code 0x20000001: no text for this code\n");
}

// A console's input handle passes for a console, yet takes no output.
HANDLE console_input()
{
    const auto open = [] {
        return CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE input = open();
    if (input == INVALID_HANDLE_VALUE && AllocConsole())
        input = open();
    return input;
}

TEST(SystemError, TextThatTheConsoleRefusesComesAsTheSystemsBytes)
{
    const std::string redirected = error_line(2);
    const HANDLE input = console_input();
    ASSERT_NE(input, INVALID_HANDLE_VALUE) << GetLastError();
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, input);
    const std::string refused = error_line(2);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    CloseHandle(input);
    EXPECT_EQ(refused, redirected);
}

} // namespace
