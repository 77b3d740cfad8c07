#include "platform.h"
#include "platform_win32.h"
#include "stream_fixture.h"
#include "console_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <io.h>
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
    // The system has words for a missing file, in its own language.
    EXPECT_EQ(line.find("no text for this code"), std::string::npos) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 1) << line;
}

TEST(SystemError, ACodeWithoutSystemText)
{
    // The customer bit: no system message carries such a code.
    EXPECT_EQ(error_line(0x20000001), "Error code 0x20000001: no text for this code\n");
}

// The error line with the standard output handle on `handle`, while the C
// library's standard output is captured. Capturing sets that handle too,
// so it is changed only once the capture has begun.
std::string error_line_on(HANDLE handle, system_error_code code)
{
    testing::internal::CaptureStdout();
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
    report_last_error(code);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    return testing::internal::GetCapturedStdout();
}

HANDLE open_device(const char* name, DWORD access)
{
    return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

// A console's input handle passes for a console, yet refuses output: the
// text must then come as the system's bytes, as when output is redirected.
// Needs a console, which Wine gives a program on a terminal.
TEST(SystemError, TextThatTheConsoleRefusesComesAsTheSystemsBytes)
{
    const HANDLE input = open_device("CONIN$", GENERIC_READ | GENERIC_WRITE);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
        if (input != INVALID_HANDLE_VALUE)
            CloseHandle(input);
        if (std::getenv("VEXASET_ON_A_CONSOLE") != nullptr)
            FAIL() << "no console, though one was promised";
        GTEST_SKIP() << "no console here";
    }
    const HANDLE nul = open_device("NUL", GENERIC_WRITE);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    const std::string redirected = error_line_on(nul, 2);
    const std::string refused = error_line_on(input, 2);
    CloseHandle(nul);
    CloseHandle(input);
    EXPECT_GT(redirected.size(), sizeof "Error code 0x2: \n") << redirected;
    EXPECT_EQ(refused, redirected);
}

// Run only where the program was started without any standard handle
// (unit.without_standard_handles), reporting by its exit status alone. The
// C runtime keeps the standard descriptors of absent handles for them, so
// no file the program opens takes one.
TEST(WithoutStandardHandles, DISABLED_TheTargetFileTakesNoStandardDescriptor)
{
    for (const DWORD handle : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        ASSERT_EQ(GetStdHandle(handle), nullptr) << "started with a standard handle";
    const input_stream existing("");
    ASSERT_TRUE(existing);
    std::FILE* target = open_target_file(existing.name.c_str());
    ASSERT_NE(target, nullptr);
    EXPECT_GT(_fileno(target), 2);
    EXPECT_GT(_fileno(existing.get()), 2);
    std::fclose(target);
}

// A console that takes `per_call` characters at each write, for `calls`
// writes, and then refuses; it keeps what it took, and whether every count
// it was given was exactly that of the text still to be shown.
struct console_fake {
    std::wstring whole;
    std::size_t per_call;
    int calls;
    std::wstring taken;
    bool counts_right;
    int calls_made;
};
console_fake* the_console = nullptr;

BOOL WINAPI fake_console_write(HANDLE, const VOID* text, DWORD length, LPDWORD written, LPVOID)
{
    console_fake& console = *the_console;
    console.counts_right = console.counts_right
        && length == console.whole.size() - console.taken.size();
    *written = 0;
    ++console.calls_made;
    if (console.calls-- <= 0)
        return FALSE;
    *written = static_cast<DWORD>(std::min<std::size_t>(length, console.per_call));
    console.taken.append(static_cast<const wchar_t*>(text), *written);
    return TRUE;
}

TEST(SystemError, WhatTheConsoleRefusesComesAsTheSystemsBytesOnceAndInOrder)
{
    // "Access denied." with an e acute, one byte in the ANSI code page.
    const std::string text = "Acc\xe8s refus\xe9.";
    wchar_t wide[32] = {};
    const int wide_length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide, 32);
    ASSERT_EQ(wide_length, static_cast<int>(text.size()));
    struct row {
        const char* name;
        std::size_t per_call;
        int calls;
        std::size_t shown;  // characters the console ends up with
        int calls_made;     // writes asked of it: none more once all is shown
    };
    const row rows[] = {
        {"refused at once", 5, 0, 0, 1},
        {"five taken, then refused", 5, 1, 5, 2},
        {"one taken, then refused", 1, 1, 1, 2},
        {"all but the last taken", text.size() - 1, 1, text.size() - 1, 2},
        {"three at a time, then refused", 3, 2, 6, 3},
        {"three at a time, all of it", 3, 100, text.size(), 5},
        {"a write that takes nothing", 0, 100, 0, 1},
        {"all at once", 100, 1, text.size(), 1},
    };
    for (const row& r : rows) {
        console_fake console{std::wstring(wide, static_cast<std::size_t>(wide_length)),
                             r.per_call, r.calls, L"", true, 0};
        the_console = &console;
        testing::internal::CaptureStdout();
        std::fputs("Error code 0x5: ", stdout);
        print_on_console(stdout, nullptr, wide, wide_length, fake_console_write);
        std::fflush(stdout);
        const std::string bytes = testing::internal::GetCapturedStdout();
        EXPECT_EQ(console.taken, console.whole.substr(0, r.shown)) << r.name;
        EXPECT_EQ(bytes, "Error code 0x5: " + text.substr(r.shown)) << r.name;
        EXPECT_TRUE(console.counts_right) << r.name;
        // A write that takes nothing is not made again, nor one after all.
        EXPECT_EQ(console.calls_made, r.calls_made) << r.name;
    }
    the_console = nullptr;
}

// The real folders are seen only between the two calls: after them a
// 32-bit program on 64-bit Windows sees SysWOW64 as System32 again, so a
// file made there through that view is found there again.
TEST(FolderView, System32IsSysWow64AgainAfterwards)
{
    char folder[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(folder, sizeof folder), 0U);
    const std::string name = std::string(folder) + "\\vexaset-view-"
        + std::to_string(GetCurrentProcessId()) + ".tmp";
    const HANDLE made = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(made);
    const folder_view view = see_real_folders();
    const bool seen_while_real = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    restore_folders(view);
    const bool seen_afterwards = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    DeleteFileA(name.c_str());
    EXPECT_TRUE(seen_afterwards);
    // Where there is a view to turn off, the real System32 lacks the file.
    EXPECT_EQ(seen_while_real, !view.turned_off);
}

} // namespace
