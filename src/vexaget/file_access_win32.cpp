#include "file_access.h"
#include "folder_view_win32.h"

#include <windows.h>

#include <io.h>

namespace {

// `name`, UTF-8, as the system's wide characters, in memory the caller
// frees with LocalFree; null when it cannot be converted.
wchar_t* wide_name(const char* name)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    auto* wide = length > 0 ? static_cast<wchar_t*>(LocalAlloc(
        LMEM_FIXED, sizeof(wchar_t) * static_cast<unsigned>(length))) : nullptr;
    if (wide != nullptr)
        MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, length);
    return wide;
}

// Shared for reading and writing, so that a file another program holds
// open for update is read all the same; in the folder the user sees.
HANDLE open_shared_for_reading(const wchar_t* name)
{
    const folder_view view = see_real_folders();
    const HANDLE file =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    restore_folders(view);
    return file;
}

// A file of a file system, not a pipe, console or other device. A disk
// device is of the disk type too, as a Unix block device is under Wine
// (named through a drive letter or a link): only a file of a file system
// has the information a file has. A folder never gets this far: CreateFileW
// opens none without backup semantics.
bool is_regular_file(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information);
}

block_read read_block_of(HANDLE file, unsigned char (&bytes)[SETTINGS_SIZE])
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(SETTINGS_OFFSET);
    DWORD got = 0;
    if (!ReadFile(file, bytes, sizeof bytes, &got, &at)) {
        const DWORD code = GetLastError();
        if (code != ERROR_HANDLE_EOF)
            return {read_outcome::read_failed, code};
    }
    return {got == sizeof bytes ? read_outcome::read : read_outcome::too_short, 0};
}

bool is_console(std::FILE* stream, HANDLE& handle)
{
    handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

void print_as_system_bytes(std::FILE* out, const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    auto* bytes = size > 0 ? static_cast<char*>(LocalAlloc(LMEM_FIXED, static_cast<unsigned>(size)))
                           : nullptr;
    if (bytes == nullptr)
        return;
    WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes, size, nullptr, nullptr);
    std::fputs(bytes, out);
    LocalFree(bytes);
}

} // namespace

block_read read_settings_block(const char* name, unsigned char (&bytes)[SETTINGS_SIZE])
{
    wchar_t* wide = wide_name(name);
    if (wide == nullptr)
        return {read_outcome::open_failed, GetLastError()};
    const HANDLE file = open_shared_for_reading(wide);
    const DWORD open_code = GetLastError();
    LocalFree(wide);
    if (file == INVALID_HANDLE_VALUE)
        return {read_outcome::open_failed, open_code};
    const block_read result =
        is_regular_file(file) ? read_block_of(file, bytes) : block_read{read_outcome::not_a_file, 0};
    CloseHandle(file);
    return result;
}

// A console shows every name through its wide characters; elsewhere the
// name goes as the bytes of the system's code page, as Windows programs
// write text, into the stream's buffer like the rest.
void print_file_name(std::FILE* out, const char* name)
{
    wchar_t* wide = wide_name(name);
    if (wide == nullptr)
        return;
    const DWORD length = static_cast<DWORD>(wcslen(wide));
    HANDLE console = nullptr;
    DWORD shown = 0;
    if (is_console(out, console)) {
        std::fflush(out);
        WriteConsoleW(console, wide, length, &shown, nullptr);
    }
    if (shown < length)
        print_as_system_bytes(out, wide + shown);
    LocalFree(wide);
}
