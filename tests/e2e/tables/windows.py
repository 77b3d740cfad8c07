"""What the Windows program alone does, under Wine."""

import os
import re
import subprocess

from kit import (ASK_FRAME, ASK_TIMEOUT, Conversation, Driven, FRAME_OFF_FIVE, HOLD, OFF_FIVE,
                 OFF_STEPS, Table, Talk, WAITS_FOR_ENTER, WIN64, WINDOWS, WOW64, WRITTEN,
                 check_outcome, observe, patched, pattern, program_width, start, wine_prefix)

RUSSIAN = {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}


def russian_text_on_console(case, scratch, row):
    """Redirected, the text keeps the system's own bytes (code page 1251);
    on the console it reads as those words, not as their bytes in the
    console's own code page."""
    piped = observe(start(scratch.path, row.launch(scratch), stdin=subprocess.PIPE), row.answers)
    check_outcome(case, piped)
    line = re.search(rb"Error code 0x2: ([^\r\n]+)\r\n\Z", piped.stdout)
    case.assertIsNotNone(line, piped.stdout)
    text = line.group(1).decode("cp1251")
    case.assertRegex(text, "[А-Яа-я]{4}")
    with Conversation(scratch.path, row.launch(scratch), terminal=True,
                      encoding="utf-8") as user:
        for step in OFF_STEPS + [(HOLD, b"\n")]:
            user.answer(*step)
        result = user.finish()
        case.assertIn(f"\nError code 0x2: {text}\n", user.screen())
    return result


def screen_shows(*shown, hidden=()):
    def check(case, scratch, result):
        for text in shown:
            case.assertIn(text, result.text())
        for text in hidden:
            case.assertNotIn(text, result.text())
    return check


def as_keys(run):
    """A run's answers as the window helper types them, "|" for Enter."""
    return run.typed().decode().replace("\n", "|")


def on_screen(text):
    """`text` as a console window's rows show it: no blanks at their ends."""
    return "".join(line.rstrip() + "\n" for line in text.splitlines())


def double_clicked(case, scratch, row):
    """The run of the row's helper, which starts the program in a console
    window of its own on the virtual display, as a double-click does, types
    the answers into that window, and prints the window's rows as they
    stood when the program asked for Enter: that output is the result."""
    return observe(start(scratch.path, row.launch(scratch), stdin=None))


def system_folder_run(run_in, other, width):
    """The program, of `width` bits, run in the system folder `run_in`
    ("system32" or "syswow64") beside a copy in `other` (or none): it must
    update the file of the folder the user stands in, and leave the other
    alone. A 32-bit program sees SysWOW64 as System32 unless it turns that
    view off; a 64-bit one has no view to turn off. A row for one width run
    against the other fails."""
    def drive(case, scratch, row):
        case.assertEqual(program_width(), width, f"a row for {width}-bit programs")
        windows = os.path.join(wine_prefix(""), "drive_c", "windows")
        target = os.path.join(windows, run_in, "vexa.sys")
        copy = os.path.join(windows, other, "vexa.sys") if other else None
        try:
            with open(target, "wb") as f:
                f.write(pattern(600, seed=1))
            if copy:
                with open(copy, "wb") as f:
                    f.write(pattern(600, seed=2))
            process = start(scratch.path, row.launch(scratch), stdin=subprocess.PIPE,
                            cwd=os.path.dirname(target))
            result = observe(process, row.answers)
            with open(target, "rb") as f:
                case.assertEqual(f.read(), patched(pattern(600, seed=1), OFF_FIVE.block()))
            if copy:
                with open(copy, "rb") as f:
                    case.assertEqual(f.read(), pattern(600, seed=2))
            return result
        finally:
            for path in (target, copy):
                if path and os.path.exists(path):
                    os.remove(path)
    return drive


def in_system_folder(name, run_in, other, width, on):
    return Driven(name, FRAME_OFF_FIVE, OFF_FIVE.text(), fixture=None,
                  drive=system_folder_run(run_in, other, width), on=on)


class Windows(Table):
    """The system's text in the system's language, the current folder under
    WOW64, and a console window of its own that waits for Enter, however
    early Enter was typed."""
    ROWS = [
        Driven("system text in the system's language", FRAME_OFF_FIVE, fixture=None, env=RUSSIAN,
                  drive=russian_text_on_console, on=WINDOWS),
        Driven("double-clicked window waits for Enter", written=OFF_FIVE.block(),
                  after_banner=on_screen(OFF_FIVE.echoed() + HOLD),
                  helper=("new_console_user", as_keys(OFF_FIVE)), desktop=True,
                  drive=double_clicked, on=WINDOWS),
        Driven("a raw-mode window: stray keys are read, Enter closes it", written=OFF_FIVE.block(),
                  after_banner=on_screen(OFF_FIVE.text() + HOLD),
                  helper=("new_console_user", as_keys(OFF_FIVE), "raw"), desktop=True,
                  drive=double_clicked, on=WINDOWS),
        Driven("a window of its own, the output piped: the hold line is out before the wait",
                  written=OFF_FIVE.block(), after_banner=OFF_FIVE.text() + HOLD,
                  helper=("new_console_user", as_keys(OFF_FIVE), "piped"), desktop=True,
                  drive=double_clicked, on=WINDOWS),
        Talk("own console window waits for Enter", terminal=True, written=OFF_FIVE.block(),
              steps=OFF_STEPS + [(WRITTEN + HOLD, b""), WAITS_FOR_ENTER], on=WINDOWS),
        Talk("an Enter typed ahead does not close the window", terminal=True,
              written=OFF_FIVE.block(),
              steps=[(ASK_FRAME, b"\n"), (ASK_TIMEOUT, b"5\n\n"), (WRITTEN + HOLD, b""),
                     WAITS_FOR_ENTER],
              on=WINDOWS),
        Talk("a console shared with the command prompt does not wait", terminal=True,
              written=OFF_FIVE.block(), via_cmd=True, steps=OFF_STEPS,
              check=screen_shows(WRITTEN, hidden=[HOLD]), on=WINDOWS),
        # WOW64: a 32-bit program in a 64-bit prefix.
        in_system_folder("System32 beside a SysWOW64 copy", "system32", "syswow64", 32, WOW64),
        in_system_folder("System32 alone", "system32", None, 32, WOW64),
        # A 64-bit program sees the real folders, with no view to turn off.
        in_system_folder("64-bit: System32 beside a SysWOW64 copy", "system32", "syswow64", 64,
                         WIN64),
        in_system_folder("64-bit: SysWOW64 beside a System32 copy", "syswow64", "system32", 64,
                         WIN64),
    ]
