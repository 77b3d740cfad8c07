"""What the Windows program alone does, under Wine."""

import os
import re
import subprocess

from harness import (WAITS_FOR_ENTER, Conversation, Row, Table, check_outcome, launch_of,
                     observe, run_piped, start, wine_prefix)
from settings import WIN64, WINDOWS
from tables.answers import OFF_STEPS
from target import block, patched, pattern
from transcript import (ASK_FRAME, ASK_TIMEOUT, FRAME_OFF_FIVE, HOLD, WRITTEN, frame_off)

RUSSIAN = {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}


def russian_text_on_console(case, scratch, row):
    """Redirected, the text keeps the system's own bytes (code page 1251);
    on the console it reads as those words, not as their bytes in the
    console's own code page."""
    piped = run_piped(scratch, row)
    check_outcome(case, piped)
    line = re.search(rb"Error code 0x2: ([^\r\n]+)\r\n\Z", piped.raw)
    case.assertIsNotNone(line, piped.raw)
    text = line.group(1).decode("cp1251")
    case.assertRegex(text, "[А-Яа-я]{4}")
    with Conversation(scratch.path, launch_of(row, scratch), terminal=True,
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


def on_screen(text):
    """`text` as a console window's rows show it: no blanks at their ends."""
    return "".join(line.rstrip() + "\n" for line in text.splitlines())


def double_clicked(case, scratch, row):
    """The run of the row's helper, which starts the program in a console
    window of its own on the virtual display, as a double-click does, types
    the answers into that window, and prints the window's rows as they
    stood when the program asked for Enter: that output is the result."""
    return observe(start(scratch.path, launch_of(row, scratch), stdin=None))


def system32_not_syswow64(wow64_copy):
    """The program run in System32, whose 32-bit view is SysWOW64: it must
    update the file the user sees there, and leave a SysWOW64 copy alone."""
    def drive(case, scratch, row):
        windows = os.path.join(wine_prefix(""), "drive_c", "windows")
        system32 = os.path.join(windows, "system32", "vexa.sys")
        syswow64 = os.path.join(windows, "syswow64", "vexa.sys")
        try:
            with open(system32, "wb") as f:
                f.write(pattern(600, seed=1))
            if wow64_copy:
                with open(syswow64, "wb") as f:
                    f.write(pattern(600, seed=2))
            process = start(scratch.path, launch_of(row, scratch), stdin=subprocess.PIPE,
                            cwd=os.path.dirname(system32))
            result = observe(process, row.stdin)
            with open(system32, "rb") as f:
                case.assertEqual(f.read(), patched(pattern(600, seed=1), block(5)))
            if wow64_copy:
                with open(syswow64, "rb") as f:
                    case.assertEqual(f.read(), pattern(600, seed=2))
            return result
        finally:
            for target in (system32, syswow64):
                if os.path.exists(target):
                    os.remove(target)
    return drive


class Windows(Table):
    """The system's text in the system's language, the current folder under
    WOW64, and a console window of its own that waits for Enter, however
    early Enter was typed."""
    ROWS = [
        Row("system text in the system's language", FRAME_OFF_FIVE, fixture=None, env=RUSSIAN,
            drive=russian_text_on_console, on=WINDOWS),
        Row("double-clicked window waits for Enter", written=block(5),
            text=on_screen(ASK_FRAME + "\n; Timeframe=0\n" + ASK_TIMEOUT + "5\n; Timer=5\n"
                           + WRITTEN + HOLD),
            helper=("new_console_user", "|5|"), desktop=True, drive=double_clicked, on=WINDOWS),
        Row("a raw-mode window: stray keys are read, Enter closes it", written=block(5),
            text=on_screen(frame_off(5) + HOLD), helper=("new_console_user", "|5|", "raw"),
            desktop=True, drive=double_clicked, on=WINDOWS),
        Row("a window of its own, the output piped: the hold line is out before the wait",
            written=block(5), text=frame_off(5) + HOLD, helper=("new_console_user", "|5|", "piped"),
            desktop=True, drive=double_clicked, on=WINDOWS),
        Row("own console window waits for Enter", terminal=True, written=block(5),
            steps=OFF_STEPS + [(WRITTEN + HOLD, b""), WAITS_FOR_ENTER], on=WINDOWS),
        Row("an Enter typed ahead does not close the window", terminal=True, written=block(5),
            steps=[(ASK_FRAME, b"\n"), (ASK_TIMEOUT, b"5\n\n"), (WRITTEN + HOLD, b""),
                   WAITS_FOR_ENTER],
            on=WINDOWS),
        Row("a console shared with the command prompt does not wait", terminal=True,
            written=block(5), via_cmd=True, steps=OFF_STEPS,
            check=screen_shows(WRITTEN, hidden=[HOLD]), on=WINDOWS),
        Row("System32 beside a SysWOW64 copy", FRAME_OFF_FIVE, text=frame_off(5), fixture=None,
            drive=system32_not_syswow64(True), on=WIN64),
        Row("System32 alone", FRAME_OFF_FIVE, text=frame_off(5), fixture=None,
            drive=system32_not_syswow64(False), on=WIN64),
    ]
