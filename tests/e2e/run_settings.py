"""What a run of the tables is about: the programs under test, how they are
started and on which platform. Read once by run_e2e.py, from the JSON file
that the build writes, before any row runs."""

import dataclasses
import json
import os
from typing import Optional

# What the tables take from here, through kit.py.
__all__ = ["ANYWHERE", "NATIVE", "WIN64", "WINDOWS", "WOW64", "on_windows"]

# Where a row runs: natively; or under Wine, a 32-bit program in a 32-bit
# prefix, a 32-bit program in a 64-bit prefix (under WOW64), or a 64-bit
# program in a 64-bit prefix. program_image.place() tells which this run is.
NATIVE = frozenset({"native"})
WIN32 = frozenset({"win32"})
WOW64 = frozenset({"wow64"})
WIN64 = frozenset({"win64"})
WINDOWS = WIN32 | WOW64 | WIN64
ANYWHERE = NATIVE | WINDOWS


@dataclasses.dataclass
class Settings:
    # The two programs under test, by name: the paths of their builds.
    vexaset: str = ""
    vexaget: str = ""
    # "native", or the kind of the Wine prefix: "win32" or "win64".
    platform: str = "native"
    # The command that runs the program's code on this machine: qemu's
    # user-mode emulator for another architecture; empty where it runs as it is.
    emulator: list = dataclasses.field(default_factory=list)
    # The Wine launcher's command line, without --prefix.
    launcher: list = dataclasses.field(default_factory=list)
    # The folders of the build's Wine prefixes, by variant ("" the plain one).
    prefixes: dict = dataclasses.field(default_factory=dict)
    # The command that runs a command with an ordinary user's rights.
    unprivileged: str = ""
    # Seconds a run may take: the Wine prefixes are up before any row runs.
    timeout: float = 60
    # The data segment, in MiB, of rows that run with their data limited.
    data_limit_mib: Optional[int] = None
    # Windows helpers that start the program for a row, by name.
    helpers: dict = dataclasses.field(default_factory=dict)
    # A file that holds the X display of the prefix whose programs open
    # windows, once that display is up.
    display_file: str = ""
    # Only the rows whose names hold this run.
    row_filter: str = ""
    # The runner's exit status when no row ran, which the build takes as
    # a skipped test.
    skip_status: int = 1


SETTINGS = Settings()


def load(path, row_filter=""):
    """Sets SETTINGS from the JSON object in the file `path`."""
    with open(path) as f:
        values = json.load(f)
    unknown = set(values) - {field.name for field in dataclasses.fields(Settings)}
    if unknown:
        raise ValueError(f"{path}: no such setting: {', '.join(sorted(unknown))}")
    for name, value in values.items():
        setattr(SETTINGS, name, value)
    SETTINGS.row_filter = row_filter


def on_windows():
    return SETTINGS.platform != "native"


def quick():
    """Whether the run asks for quick rows (VEXASET_E2E_QUICK set): the
    expensive rows, those that start thousands of programs, then try a
    hundred samples."""
    return bool(os.environ.get("VEXASET_E2E_QUICK"))


def sample_count(full):
    """How many of an expensive row's `full` samples this run tries."""
    return min(full, 100) if quick() else full
