#include "process_setup.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleWindow, WaitsOnlyWhenTheConsoleIsItsOwnAndGivesTheAnswers)
{
    struct row {
        unsigned long processes_on_console;  // 0: no console at all
        bool input_is_console;
        bool holds;
    };
    const row rows[] = {
        {1, true, true},    // a window opened for this run, as by a double-click
        {1, false, false},  // answers from a file or a pipe: nobody types Enter
        {2, true, false},   // a command prompt's console, which stays open
        {3, true, false},   // a script's console
        {0, false, false},  // no console
    };
    for (const row& r : rows)
        EXPECT_EQ(holds_console_window(r.processes_on_console, r.input_is_console), r.holds)
            << r.processes_on_console << " processes, input from console: " << r.input_is_console;
}

} // namespace
