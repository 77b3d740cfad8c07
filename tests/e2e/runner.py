"""The runner of the tables: a group is a class derived from Table, whose
ROWS each run in a scratch folder of their own, where they run at all:
on the platform at hand, and where the machine has what they need. A row
that lacks a capability the run requires (capabilities.required) fails."""

import unittest

import capabilities
from launch import prefix_variant
from program_image import place
from rows import Scratch
from run_settings import SETTINGS

# What the tables take from here, through kit.py.
__all__ = ["Table"]

# Every group, in the order its class is defined.
GROUPS = []
# The names of the rows that were run, passed or not, and of those skipped
# with the needs that the machine lacks.
RAN = []
SKIPPED = []


def runs_here(row):
    return place() in row.on and SETTINGS.row_filter in row.name


def needs_of(row):
    """What the row needs of the machine: its own needs, an ordinary
    user's rights where it runs with them, and, for a row in an empty
    root, its program linked statically."""
    static = "static-" + row.program
    return (tuple(row.needs) + (("ordinary-user",) if row.unprivileged else ())
            + (("chroot", static) if row.empty_root else ()))


class Table(unittest.TestCase):
    """A group: its ROWS, each run where it runs. Each class derived from it
    is a group of its own; Table itself is none."""
    maxDiff = None
    ROWS = []
    # Seconds the group may take, where that is more than a test's default.
    TIMEOUT = None

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        GROUPS.append(cls)

    @classmethod
    def prefixes(cls, platforms):
        """The variants of the Wine prefix that its rows on `platforms` run in."""
        return {prefix_variant(row) for row in cls.ROWS if row.on & platforms} - {""}

    def test_rows(self):
        rows = [row for row in self.ROWS if runs_here(row)]
        if not rows:
            self.skipTest("no row of this group runs here")
        for row in rows:
            with self.subTest(row.name):
                lacking = capabilities.missing(needs_of(row))
                if lacking and set(lacking) & capabilities.required():
                    self.fail(f"needs {', '.join(map(capabilities.describe, lacking))}, which this"
                              f" machine lacks and {capabilities.REQUIRE_VARIABLE} requires")
                if lacking:
                    SKIPPED.append((row.name, lacking))
                    self.skipTest("needs " + ", ".join(map(capabilities.describe, lacking)))
                RAN.append(row.name)
                with Scratch() as scratch:
                    row.run(self, scratch)
