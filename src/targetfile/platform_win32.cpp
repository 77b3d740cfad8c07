#include "console_win32.h"
#include "platform.h"
#include "platform_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <io.h>

namespace {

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

} // namespace

folder_view see_real_folders()
{
    const auto disable = kernel32_function<disable_redirection>("Wow64DisableWow64FsRedirection");
    folder_view view{nullptr, false};
    view.turned_off = disable != nullptr
        && kernel32_function<revert_redirection>("Wow64RevertWow64FsRedirection") != nullptr
        && disable(&view.previous);
    return view;
}

void restore_folders(folder_view view)
{
    if (!view.turned_off)
        return;
    const DWORD code = GetLastError();
    kernel32_function<revert_redirection>("Wow64RevertWow64FsRedirection")(view.previous);
    SetLastError(code);
}

// "vexa.sys" is the file that the user's folder really holds, System32 too.
std::FILE* open_target_file(const char* name)
{
    const folder_view view = see_real_folders();
    std::FILE* file = std::fopen(name, "r+b");
    restore_folders(view);
    return file;
}

// A Windows process has no limit on the size of the files it writes.
bool size_limit_allows(std::uint64_t)
{
    return true;
}

namespace {

OVERLAPPED range_at(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

// Windows refuses a write into a range another process has locked, and so
// does this, under Wine too, which does not refuse the write itself: an
// exclusive lock that fails at once. Only a lock held by another process
// refuses the write; any other failure (a device without locks) takes
// nothing, and the write itself tells.
bool lock_range(std::FILE* file, std::uint64_t offset, std::uint64_t length)
{
    OVERLAPPED at = range_at(offset);
    if (LockFileEx(handle_of(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at))
        return true;
    return GetLastError() != ERROR_LOCK_VIOLATION;
}

void unlock_range(std::FILE* file, std::uint64_t offset, std::uint64_t length)
{
    const DWORD code = GetLastError();
    OVERLAPPED at = range_at(offset);
    UnlockFileEx(handle_of(file), 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32),
                 &at);
    SetLastError(code);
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

void report_last_error(system_error_code code, std::FILE* out)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::fprintf(out, "Error code 0x%lx: ", code);
    if (length == 0 || text == nullptr)
        std::fputs("no text for this code", out);
    else
        print_text(out, CP_ACP, text, trimmed_length(text, length));
    std::fputs("\n", out);
    std::fflush(out);
    LocalFree(text);
}
