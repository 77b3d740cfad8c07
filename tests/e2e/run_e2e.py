#!/usr/bin/env python3
"""End-to-end tables for vexaset: runs the built program in scratch folders
and checks its exit status, its standard output and error, and every byte
of "vexa.sys".

    run_e2e.py --program PATH [--reader PATH] [--launcher CMD] [--windows] [--row TEXT] [Group ...]
    run_e2e.py --list [--windows]

Every case is a row of a group's table (tables/), run by one runner
(harness.py); a row says on which platforms it runs. --reader is vexaget,
which the rows that read the block back run. --launcher starts the
program under Wine with the project's launcher and its --arch and --prefix;
--windows expects the Windows system's error codes and allows its texts;
--row (or VEXASET_E2E_ROW) runs only the rows whose names hold TEXT; --list
prints the groups that have rows there, under --windows each with the
variants of the Wine prefix its rows need. The exit status is 77 when no
row ran at all.
"""

import argparse
import os
import shlex
import sys
import unittest

from harness import GROUPS, RAN
from settings import NATIVE, SETTINGS, WINDOWS
import tables  # noqa: F401  (defines the groups)

NOTHING_RAN = 77


def listing(windows):
    platforms = WINDOWS if windows else NATIVE
    for group in GROUPS:
        if any(row.on & platforms for row in group.ROWS):
            needs = sorted(group.prefixes(platforms)) if windows else []
            print(" ".join([group.__name__, *needs]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("groups", nargs="*", help="the groups to run (all by default)")
    parser.add_argument("--program")
    parser.add_argument("--reader", default="", help="vexaget, for the rows that read back")
    parser.add_argument("--list", action="store_true",
                        help="print the groups that have rows on this platform, and stop")
    parser.add_argument("--launcher", default="", help="the Wine launcher's command line")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--emulator", action="append", default=[],
                        help="a word of the command that runs the program's code here (qemu)")
    parser.add_argument("--row", default=os.environ.get("VEXASET_E2E_ROW", ""),
                        help="run only the rows whose names hold this text")
    parser.add_argument("--data-limit-mib", type=int,
                        help="cap the program's data segment in the long-input rows")
    parser.add_argument("--new-console-user", default="",
                        help="the Windows helper that plays a user at a new console window")
    parser.add_argument("--absent-handles", default="",
                        help="the Windows helper that starts a program without standard handles")
    parser.add_argument("--hold-open", default="",
                        help="the Windows helper that holds a file open while a program runs")
    parser.add_argument("--display-file", default="",
                        help="a file holding the X display of the prefix that opens windows")
    options = parser.parse_args()
    if options.list:
        listing(options.windows)
        return 0
    if not options.program:
        parser.error("--program is needed")
    SETTINGS.program = os.path.abspath(options.program)
    SETTINGS.reader = os.path.abspath(options.reader) if options.reader else ""
    SETTINGS.launcher = shlex.split(options.launcher)
    if options.windows:
        launcher = SETTINGS.launcher
        arch = launcher[launcher.index("--arch") + 1] if "--arch" in launcher else ""
        # A launcher without --arch is taken for the 32-bit prefix.
        SETTINGS.platform = arch if arch in WINDOWS else "win32"
    SETTINGS.row_filter = options.row
    SETTINGS.emulator = options.emulator
    if options.data_limit_mib:
        SETTINGS.data_limit = options.data_limit_mib << 20
    SETTINGS.helpers = {name: os.path.abspath(path) for name, path in
                        (("new_console_user", options.new_console_user),
                         ("absent_handles", options.absent_handles),
                         ("hold_open", options.hold_open)) if path}
    SETTINGS.display_file = options.display_file

    by_name = {group.__name__: group for group in GROUPS}
    unknown = [name for name in options.groups if name not in by_name]
    if unknown:
        parser.error(f"no such group: {', '.join(unknown)}")
    chosen = [by_name[name] for name in options.groups] or GROUPS
    suite = unittest.TestSuite(group("test_rows") for group in chosen)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return 0 if RAN else NOTHING_RAN


if __name__ == "__main__":
    sys.exit(main())
