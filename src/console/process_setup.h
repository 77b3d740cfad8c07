// What the process does at its start and its end, whatever it runs. One
// implementation per platform, chosen by the build.
#pragma once

// First thing in main: makes the process safe to run however it was
// started. On POSIX a closed standard descriptor gets /dev/null (or, where
// there is none, a descriptor that reads and writes nothing), so the target
// file does not become one, and a vanished reader of the output or a
// file-size limit turn into failed writes instead of killing the run.
// Nothing sets the process's locale: it stays "C", and everything the tool
// reads and prints of its own is the same in every locale.
void prepare_process();

// Last thing in main, on every path.
void finish_process();

// Whether the tool waits for Enter before it ends: when its console window
// was opened for it alone, as a double-click opens one, it would close
// before anyone read the outcome. Only a console that gives the answers can
// give that Enter. Decided alike everywhere; only Windows asks.
inline bool holds_console_window(unsigned long processes_on_console, bool input_is_console)
{
    return processes_on_console == 1 && input_is_console;
}
