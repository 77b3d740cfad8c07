// Starts a console program as a double-click does, in a console window of
// its own, and plays its user there: reads that window's screen, types
// answers, and checks that the window waits for Enter once the program has
// done its work. Prints the screen as it stood then.
//
//     new_console_user.exe PROGRAM ANSWERS
//
// ANSWERS is typed, with each '|' as Enter, once the program's first
// question shows. This program stays attached to that console only while it
// types: a console with two processes on it is no longer the program's own.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const DWORD patience_ms = 60000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "new_console_user: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

void attach_to(DWORD process_id)
{
    for (DWORD waited = 0; !AttachConsole(process_id); waited += 20) {
        if (waited > patience_ms)
            fail("cannot attach to the program's console");
        Sleep(20);
    }
}

HANDLE console(const char* name)
{
    const HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        fail(name);
    return handle;
}

// Every cell of the screen buffer, row after row.
std::wstring screen_cells(std::size_t& width)
{
    const HANDLE output = console("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info))
        fail("cannot read the screen");
    width = static_cast<std::size_t>(info.dwSize.X);
    std::wstring cells(width * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, cells.data(), static_cast<DWORD>(cells.size()), {0, 0},
                                &read);
    CloseHandle(output);
    cells.resize(read);
    return cells;
}

// The screen's rows as lines, each without its trailing blanks.
std::wstring screen_text()
{
    std::size_t width = 0;
    const std::wstring cells = screen_cells(width);
    std::wstring text;
    for (std::size_t start = 0; start < cells.size(); start += width) {
        std::wstring line = cells.substr(start, width);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line + L"\n";
    }
    return text;
}

void wait_for(const wchar_t* wanted)
{
    std::size_t width = 0;
    for (DWORD waited = 0; screen_cells(width).find(wanted) == std::wstring::npos; waited += 50) {
        if (waited > patience_ms)
            fail("the expected text never showed");
        Sleep(50);
    }
}

void type(const std::string& keys)
{
    const HANDLE input = console("CONIN$");
    for (const char key : keys) {
        const bool enter = key == '|';
        INPUT_RECORD presses[2]{};
        for (int i = 0; i < 2; ++i) {
            presses[i].EventType = KEY_EVENT;
            KEY_EVENT_RECORD& event = presses[i].Event.KeyEvent;
            event.bKeyDown = i == 0;
            event.wRepeatCount = 1;
            event.wVirtualKeyCode = enter ? VK_RETURN : static_cast<WORD>(VkKeyScanA(key) & 0xFF);
            event.uChar.UnicodeChar = enter ? L'\r' : static_cast<wchar_t>(key);
        }
        DWORD written = 0;
        if (!WriteConsoleInputW(input, presses, 2, &written) || written != 2)
            fail("cannot type");
    }
    CloseHandle(input);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
        fail("usage: new_console_user.exe PROGRAM ANSWERS");
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string command_line = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &startup, &program))
        fail("cannot start the program");
    FreeConsole();

    attach_to(program.dwProcessId);
    wait_for(L"Enable timeframe (y/n) [n]: ");
    type(argv[2]);
    FreeConsole();

    // Once it has stopped reading the answers, the program must wait.
    if (WaitForSingleObject(program.hProcess, 2000) != WAIT_TIMEOUT)
        fail("the window closed without waiting for Enter");
    attach_to(program.dwProcessId);
    wait_for(L"Press Enter to close this window.");
    const std::wstring screen = screen_text();
    type("|");
    FreeConsole();
    if (WaitForSingleObject(program.hProcess, patience_ms) != WAIT_OBJECT_0)
        fail("Enter did not close the window");
    DWORD status = 1;
    GetExitCodeProcess(program.hProcess, &status);

    char line[64];
    const int length = std::snprintf(line, sizeof line, "exit status %lu\n", status);
    DWORD written = 0;
    WriteFile(report, line, static_cast<DWORD>(length), &written, nullptr);
    const int size = WideCharToMultiByte(CP_UTF8, 0, screen.data(), static_cast<int>(screen.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, screen.data(), static_cast<int>(screen.size()), bytes.data(),
                        size, nullptr, nullptr);
    WriteFile(report, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return 0;
}
