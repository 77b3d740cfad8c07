// Starts a console program as a double-click does, in a console window of
// its own, and plays its user there: types the answers once the first
// question shows, waits until the program asks for Enter, shows that it is
// then reading that Enter, and presses it. Prints the window's rows as they
// stood when the program asked, and exits with the program's exit status.
// Whatever the program shows in the window after that, standard error
// included, is an error of its own.
//
//     new_console_user.exe PROGRAM ANSWERS [raw | piped]
//
// ANSWERS is typed, with each '|' as Enter. This program is attached to the
// program's console only while it opens the console's input and screen: a
// console with two processes on it is no longer the program's own.
//
// With "raw" the console's input is in raw mode, as some launchers leave
// it: no line editing and no echo, so each key is read as it is typed. The
// answers end their lines with Ctrl+J, a line feed, since Enter gives a
// lone carriage return there; at the end, stray keys are typed, each read
// while the window stays, before Enter closes it.
//
// With "piped" the program's output goes to a pipe instead, while its
// input stays the console's, the window's alone: this program opens the
// window, starts the program on it and leaves it. It prints what came
// through the pipe, which must show the hold line before Enter is typed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const DWORD patience_ms = 60000;
const DWORD poll_ms = 10;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "new_console_user: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

struct console {
    HANDLE input;
    HANDLE screen;
};

HANDLE open_device(const char* name)
{
    const HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        fail(name);
    return handle;
}

// The handles stay usable once this program has left the console.
console console_of(DWORD process_id)
{
    for (DWORD waited = 0; !AttachConsole(process_id); waited += poll_ms) {
        if (waited > patience_ms)
            fail("cannot attach to the program's console");
        Sleep(poll_ms);
    }
    const console opened{open_device("CONIN$"), open_device("CONOUT$")};
    FreeConsole();
    return opened;
}

// Every cell of the screen buffer, row after row.
std::wstring screen_cells(const console& window, std::size_t& width)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(window.screen, &info))
        fail("cannot read the screen");
    width = static_cast<std::size_t>(info.dwSize.X);
    std::wstring cells(width * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(window.screen, cells.data(), static_cast<DWORD>(cells.size()),
                                {0, 0}, &read);
    cells.resize(read);
    return cells;
}

// The screen's rows as lines, each without its trailing blanks, up to the
// last row that holds any text.
std::wstring screen_text(const console& window)
{
    std::size_t width = 0;
    const std::wstring cells = screen_cells(window, width);
    std::wstring text;
    for (std::size_t start = 0; start < cells.size(); start += width) {
        std::wstring line = cells.substr(start, width);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line + L"\n";
    }
    text.erase(text.find_last_not_of(L'\n') + 1);
    return text + L"\n";
}

// Waits until the screen shows `wanted`, failing with `ended` should the
// program end first.
void wait_for(const console& window, HANDLE program, const wchar_t* wanted, const char* ended)
{
    std::size_t width = 0;
    for (DWORD waited = 0; screen_cells(window, width).find(wanted) == std::wstring::npos;
         waited += poll_ms) {
        if (WaitForSingleObject(program, poll_ms) == WAIT_OBJECT_0)
            fail(ended);
        if (waited > patience_ms)
            fail("the expected text never showed");
    }
}

void type(const console& window, const std::string& keys, bool raw = false)
{
    for (const char key : keys) {
        const bool enter = key == '|' && !raw;
        const char typed = key == '|' ? '\n' : key;
        INPUT_RECORD presses[2]{};
        for (int i = 0; i < 2; ++i) {
            presses[i].EventType = KEY_EVENT;
            KEY_EVENT_RECORD& event = presses[i].Event.KeyEvent;
            event.bKeyDown = i == 0;
            event.wRepeatCount = 1;
            event.wVirtualKeyCode = enter ? VK_RETURN : static_cast<WORD>(VkKeyScanA(typed) & 0xFF);
            event.uChar.UnicodeChar = enter ? L'\r' : static_cast<wchar_t>(typed);
        }
        DWORD written = 0;
        if (!WriteConsoleInputW(window.input, presses, 2, &written) || written != 2)
            fail("cannot type");
    }
}

// A console echoes a key that is typed while a read waits for it, and only
// then: a key typed before the read began stays unechoed. So keys are
// typed until one shows after `prompt`, which proves the program reads.
void wait_until_reading(const console& window, HANDLE program, const std::wstring& prompt)
{
    for (DWORD waited = 0;; waited += poll_ms) {
        if (waited % (5 * poll_ms) == 0)
            type(window, "x");
        const std::wstring text = screen_text(window);
        if (text.find(L'x', text.find(prompt) + prompt.size()) != std::wstring::npos)
            return;
        if (WaitForSingleObject(program, poll_ms) == WAIT_OBJECT_0)
            fail("the window closed without waiting for Enter");
        if (waited > patience_ms)
            fail("the program never read its Enter");
    }
}

// In raw mode nothing is echoed. A key is read once the console's input is
// empty again: the key's release is dropped only by the read after the one
// that took the key, so the program is then reading once more. A program
// that a stray key ends leaves the release unread.
void stray_keys_are_read(const console& window, HANDLE program)
{
    for (int key = 0; key < 2; ++key) {
        type(window, "x");
        DWORD events = 1;
        for (DWORD waited = 0; GetNumberOfConsoleInputEvents(window.input, &events) && events > 0;
             waited += poll_ms) {
            if (WaitForSingleObject(program, poll_ms) == WAIT_OBJECT_0)
                fail("a stray key closed the window");
            if (waited > patience_ms)
                fail("the program never read the stray key");
        }
    }
}

void in_raw_mode(const console& window)
{
    DWORD mode = 0;
    if (!GetConsoleMode(window.input, &mode)
        || !SetConsoleMode(window.input, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT
                                                                    | ENABLE_ECHO_INPUT)))
        fail("cannot set raw mode");
}

void print_utf8(HANDLE report, const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(report, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Reads the pipe until what came holds `wanted`, failing should the
// program end first.
void read_until(HANDLE pipe, HANDLE program, std::string& came, const char* wanted)
{
    for (DWORD waited = 0; came.find(wanted) == std::string::npos; waited += poll_ms) {
        DWORD ready = 0;
        char bytes[512];
        DWORD read = 0;
        if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr) && ready > 0
            && ReadFile(pipe, bytes, sizeof bytes, &read, nullptr)) {
            came.append(bytes, read);
            continue;
        }
        if (WaitForSingleObject(program, poll_ms) == WAIT_OBJECT_0)
            fail("the program ended before its output showed what was waited for");
        if (waited > patience_ms)
            fail("the program's output never showed what was waited for");
    }
}

void read_to_the_end(HANDLE pipe, std::string& came)
{
    char bytes[512];
    DWORD read = 0;
    while (ReadFile(pipe, bytes, sizeof bytes, &read, nullptr) && read > 0)
        came.append(bytes, read);
}

int play_with_output_piped(const char* program_path, const std::string& answers, HANDLE report)
{
    FreeConsole();
    if (!AllocConsole())
        fail("cannot open a console window");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                     OPEN_EXISTING, 0, nullptr);
    const console window{input, open_device("CONOUT$")};
    HANDLE from_program = nullptr;
    HANDLE to_pipe = nullptr;
    if (input == INVALID_HANDLE_VALUE || !CreatePipe(&from_program, &to_pipe, &inherited, 0)
        || !SetHandleInformation(from_program, HANDLE_FLAG_INHERIT, 0))
        fail("cannot set up the program's handles");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = to_pipe;
    startup.hStdError = to_pipe;
    std::string command_line = std::string("\"") + program_path + "\"";
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &program))
        fail("cannot start the program");
    CloseHandle(to_pipe);
    // The program is alone on the window's console from now on.
    FreeConsole();
    std::string came;
    read_until(from_program, program.hProcess, came, "Enable timeframe (y/n) [n]: ");
    type(window, answers);
    read_until(from_program, program.hProcess, came, "Press Enter to close this window.");
    wait_until_reading(window, program.hProcess, L"");
    type(window, "|");
    if (WaitForSingleObject(program.hProcess, patience_ms) != WAIT_OBJECT_0)
        fail("Enter did not close the window");
    read_to_the_end(from_program, came);
    DWORD status = 1;
    if (!GetExitCodeProcess(program.hProcess, &status))
        fail("no exit status");
    DWORD written = 0;
    WriteFile(report, came.data(), static_cast<DWORD>(came.size()), &written, nullptr);
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc == 4 ? argv[3] : "";
    const bool raw = mode == "raw";
    if (argc != 3 && !raw && mode != "piped")
        fail("usage: new_console_user.exe PROGRAM ANSWERS [raw | piped]");
    // Taken before attaching to a console, which replaces it.
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    if (mode == "piped")
        return play_with_output_piped(argv[1], argv[2], report);
    std::string command_line = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &startup, &program))
        fail("cannot start the program");
    FreeConsole();

    const console window = console_of(program.dwProcessId);
    if (raw)
        in_raw_mode(window);
    wait_for(window, program.hProcess, L"Enable timeframe (y/n) [n]: ",
             "the program ended before its first question");
    type(window, argv[2], raw);
    const std::wstring hold = L"Press Enter to close this window.";
    wait_for(window, program.hProcess, hold.c_str(), "the window closed without waiting for Enter");
    const std::wstring screen = screen_text(window);
    if (raw)
        stray_keys_are_read(window, program.hProcess);
    else
        wait_until_reading(window, program.hProcess, hold);
    type(window, "|");
    if (WaitForSingleObject(program.hProcess, patience_ms) != WAIT_OBJECT_0)
        fail("Enter did not close the window");
    DWORD status = 1;
    if (!GetExitCodeProcess(program.hProcess, &status))
        fail("no exit status");
    print_utf8(report, screen);
    // The window as it stood, but for the keys typed since.
    std::wstring after = screen_text(window);
    const std::size_t held = after.find(hold) + hold.size();
    after.erase(held, after.find_first_not_of(L'x', held) - held);
    if (after != screen) {
        std::fputs("new_console_user: the window shows more after Enter:\n", stderr);
        print_utf8(GetStdHandle(STD_ERROR_HANDLE), after);
        return 1;
    }
    return static_cast<int>(status);
}
