#include "process_setup.h"

#include <windows.h>

#include <cstdio>
#include <iterator>

namespace {

bool input_is_console()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// Waits for Enter, or the end of the console's input, typed from now on:
// what was typed ahead of the question does not answer it.
void wait_for_enter()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    std::fputs("\nPress Enter to close this window.", stdout);
    std::fflush(stdout);
    wchar_t key[1] = {};
    DWORD count = 0;
    while (ReadConsoleW(input, key, std::size(key), &count, nullptr) && count == std::size(key)
           && key[0] != L'\r' && key[0] != L'\n') {
    }
}

} // namespace

// FormatMessageA already answers in the user's language, and the console
// keeps its own code page: nothing to prepare.
void prepare_process() {}

void finish_process()
{
    // The call gives the number of processes on the console whatever the
    // list holds; the list only has to be there.
    DWORD processes[2];
    if (holds_console_window(GetConsoleProcessList(processes, std::size(processes)),
                             input_is_console()))
        wait_for_enter();
}
