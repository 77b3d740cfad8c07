#include "console_win32.h"

#include <io.h>

namespace {

void print_as_system_bytes(std::FILE* out, const wchar_t* wide, std::size_t length)
{
    int byte_length = 0;
    char* bytes = bytes_of(CP_ACP, wide, length, byte_length);
    if (bytes == nullptr)
        return;
    std::fwrite(bytes, 1, static_cast<std::size_t>(byte_length), out);
    LocalFree(bytes);
}

// How many of the wide characters the console took: a console that
// refuses them, at once or part way, leaves the rest unshown.
DWORD write_to_console(HANDLE console, const wchar_t* wide, DWORD length, console_write write)
{
    DWORD shown = 0;
    while (shown < length) {
        DWORD written = 0;
        if (!write(console, wide + shown, length - shown, &written, nullptr) || written == 0)
            break;
        shown += written;
    }
    return shown;
}

} // namespace

HANDLE handle_of(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

HANDLE console_of(std::FILE* stream)
{
    const HANDLE handle = handle_of(stream);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

wchar_t* wide_of(UINT page, const char* text, std::size_t length, int& wide_length)
{
    const int text_length = static_cast<int>(length);
    wide_length = length == 0 ? 0 : MultiByteToWideChar(page, 0, text, text_length, nullptr, 0);
    if (length != 0 && wide_length == 0)
        return nullptr;
    auto* wide = static_cast<wchar_t*>(
        LocalAlloc(LMEM_FIXED, sizeof(wchar_t) * (static_cast<std::size_t>(wide_length) + 1)));
    if (wide == nullptr)
        return nullptr;
    if (length != 0)
        MultiByteToWideChar(page, 0, text, text_length, wide, wide_length);
    wide[wide_length] = L'\0';
    return wide;
}

char* bytes_of(UINT page, const wchar_t* wide, std::size_t length, int& byte_length)
{
    const int wide_length = static_cast<int>(length);
    byte_length = length == 0
        ? 0 : WideCharToMultiByte(page, 0, wide, wide_length, nullptr, 0, nullptr, nullptr);
    if (length != 0 && byte_length == 0)
        return nullptr;
    auto* bytes =
        static_cast<char*>(LocalAlloc(LMEM_FIXED, static_cast<std::size_t>(byte_length) + 1));
    if (bytes == nullptr)
        return nullptr;
    if (length != 0)
        WideCharToMultiByte(page, 0, wide, wide_length, bytes, byte_length, nullptr, nullptr);
    bytes[byte_length] = '\0';
    return bytes;
}

void print_on_console(std::FILE* out, HANDLE console, const wchar_t* wide, int length,
                      console_write write)
{
    std::fflush(out);
    const DWORD shown = write_to_console(console, wide, static_cast<DWORD>(length), write);
    if (shown < static_cast<DWORD>(length))
        print_as_system_bytes(out, wide + shown, static_cast<std::size_t>(length) - shown);
}

void print_text(std::FILE* out, UINT page, const char* text, std::size_t length)
{
    const HANDLE console = console_of(out);
    if (console == nullptr && page == CP_ACP) {
        // They are the system's bytes already, and go exactly as they came.
        std::fwrite(text, 1, length, out);
        return;
    }
    int wide_length = 0;
    wchar_t* wide = wide_of(page, text, length, wide_length);
    if (wide == nullptr) {
        std::fwrite(text, 1, length, out);
        return;
    }
    if (console != nullptr)
        print_on_console(out, console, wide, wide_length);
    else
        print_as_system_bytes(out, wide, static_cast<std::size_t>(wide_length));
    LocalFree(wide);
}
