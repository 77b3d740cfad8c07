#include "platform.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <io.h>

namespace {

bool is_console(DWORD standard_handle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

// A 32-bit program on 64-bit Windows sees System32 redirected to SysWOW64.
// Turning that off for the open alone makes "vexa.sys" the file that the
// user's folder really holds. 32-bit Windows has no such functions and no
// redirection; looked up at run time, they stay out of the import table.
using disable_redirection = BOOL(WINAPI*)(PVOID* old_value);
using revert_redirection = BOOL(WINAPI*)(PVOID old_value);

template <typename function_type>
function_type kernel32_function(const char* name)
{
    const FARPROC function = GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
    function_type typed = nullptr;
    static_assert(sizeof typed == sizeof function);
    std::memcpy(&typed, &function, sizeof typed);
    return typed;
}

// The system's text without the line break it ends in.
DWORD trimmed_length(const char* text, DWORD length)
{
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    return length;
}

// The console shows the OEM code page and the system's text comes in the
// ANSI one; through the wide console API it reads right in any language.
// False when the text could not be given to the console that way.
bool write_to_console(const char* text, DWORD length)
{
    const int text_length = static_cast<int>(length);
    const int wide_length = MultiByteToWideChar(CP_ACP, 0, text, text_length, nullptr, 0);
    if (wide_length <= 0)
        return false;
    auto* wide = static_cast<wchar_t*>(
        LocalAlloc(LMEM_FIXED, sizeof(wchar_t) * static_cast<unsigned>(wide_length)));
    if (wide == nullptr)
        return false;
    MultiByteToWideChar(CP_ACP, 0, text, text_length, wide, wide_length);
    std::fflush(stdout);
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide, static_cast<DWORD>(wide_length), &written,
                  nullptr);
    LocalFree(wide);
    return true;
}

// Redirected output keeps the bytes exactly as the system gave them.
void print_system_text(const char* text, DWORD length)
{
    if (!is_console(STD_OUTPUT_HANDLE) || !write_to_console(text, length))
        std::fwrite(text, 1, length, stdout);
}

// Waits for Enter, or the end of the console's input, typed from now on:
// what was typed ahead of the question does not answer it.
void wait_for_enter()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    std::fputs("\nPress Enter to close this window.", stdout);
    std::fflush(stdout);
    wchar_t key = 0;
    DWORD count = 0;
    while (ReadConsoleW(input, &key, 1, &count, nullptr) && count == 1 && key != L'\r'
           && key != L'\n') {
    }
}

} // namespace

void prepare_process() {}

void finish_process()
{
    DWORD processes[2];
    if (holds_console_window(GetConsoleProcessList(processes, 2), is_console(STD_INPUT_HANDLE)))
        wait_for_enter();
}

std::FILE* open_target_file(const char* name)
{
    const auto disable = kernel32_function<disable_redirection>("Wow64DisableWow64FsRedirection");
    const auto revert = kernel32_function<revert_redirection>("Wow64RevertWow64FsRedirection");
    PVOID redirection = nullptr;
    const bool disabled = disable != nullptr && revert != nullptr && disable(&redirection);
    std::FILE* file = std::fopen(name, "r+b");
    if (disabled) {
        // Reverting must not overwrite the open's error code.
        const DWORD code = GetLastError();
        revert(redirection);
        SetLastError(code);
    }
    return file;
}

bool sync_to_storage(std::FILE* file)
{
    // FlushFileBuffers underneath, which leaves its code for GetLastError.
    return _commit(_fileno(file)) == 0;
}

system_error_code last_system_error()
{
    return GetLastError();
}

void report_last_error(system_error_code code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::printf("Error code 0x%lx: ", code);
    if (length != 0 && text != nullptr)
        print_system_text(text, trimmed_length(text, length));
    else
        std::fputs("no text for this code", stdout);
    std::fputs("\n", stdout);
    LocalFree(text);
}
