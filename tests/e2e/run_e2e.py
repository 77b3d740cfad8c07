#!/usr/bin/env python3
"""End-to-end tables for vexaset and vexaget: runs the built programs in
scratch folders and checks their exit status, standard output and error,
and every byte of "vexa.sys".

    run_e2e.py --settings FILE [--row TEXT] [Group ...]
    run_e2e.py --list [--windows]

Every case is a row of a group's table (tables/), run by one runner
(runner.py); a row says on which platforms it runs and what it needs of
the machine (capabilities.py), and is skipped with the need's name where that is
missing. FILE is the JSON that the build writes (run_settings.py): the
programs, the platform, and how they are started there. --row (or
VEXASET_E2E_ROW) runs only the rows whose names hold TEXT. --list prints,
as JSON, the groups that have rows natively or under --windows, each with
the variants of the Wine prefix its rows run in, its time bound, and
whether it is expensive (its rows try thousands of samples, a hundred
where VEXASET_E2E_QUICK is set). The exit status is the settings'
skip_status when no row ran at all.
"""

import argparse
import collections
import json
import os
import sys
import unittest

from rows import SampledRow
from runner import GROUPS, RAN, SKIPPED
from run_settings import NATIVE, SETTINGS, WINDOWS, load
import tables  # noqa: F401  (defines the groups)


def listing(windows):
    platforms = WINDOWS if windows else NATIVE
    return [{"group": group.__name__, "prefixes": sorted(group.prefixes(platforms)),
             "timeout": group.TIMEOUT,
             "expensive": any(isinstance(row, SampledRow) for row in group.ROWS)}
            for group in GROUPS if any(row.on & platforms for row in group.ROWS)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("groups", nargs="*", help="the groups to run (all by default)")
    parser.add_argument("--settings", help="the build's JSON settings of this run")
    parser.add_argument("--list", action="store_true",
                        help="print the groups that have rows on this platform, and stop")
    parser.add_argument("--windows", action="store_true", help="with --list: under Wine")
    parser.add_argument("--row", default=os.environ.get("VEXASET_E2E_ROW", ""),
                        help="run only the rows whose names hold this text")
    options = parser.parse_args()
    if options.list:
        print(json.dumps(listing(options.windows)))
        return 0
    if not options.settings:
        parser.error("--settings is needed")
    load(options.settings, options.row)

    by_name = {group.__name__: group for group in GROUPS}
    unknown = [name for name in options.groups if name not in by_name]
    if unknown:
        parser.error(f"no such group: {', '.join(unknown)}")
    chosen = [by_name[name] for name in options.groups] or GROUPS
    suite = unittest.TestSuite(group("test_rows") for group in chosen)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    by_need = collections.Counter(need for _, lacking in SKIPPED for need in lacking)
    print(f"{len(RAN)} rows run, {len(SKIPPED)} skipped"
          + "".join(f"; {count} for want of {need}" for need, count in sorted(by_need.items())))
    if not result.wasSuccessful():
        return 1
    return 0 if RAN else SETTINGS.skip_status


if __name__ == "__main__":
    sys.exit(main())
