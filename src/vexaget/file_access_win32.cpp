// The block's header first: <windows.h> declares a `byte` of its own.
#include "file_access.h"
#include "console_win32.h"
#include "platform_win32.h"

#include <windows.h>

#include <cstring>

namespace {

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

} // namespace

block_read read_settings_block(const char* name, unsigned char (&bytes)[SETTINGS_SIZE])
{
    int wide_length = 0;
    wchar_t* wide = wide_of(CP_UTF8, name, std::strlen(name), wide_length);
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
