"""What a run of the tables is about: the program, how it is started and on
which platform. Set once by run_e2e.py before any row runs."""

import dataclasses
from typing import Optional

# Where a row runs: natively, or under Wine in a 32-bit or a 64-bit prefix.
NATIVE = frozenset({"native"})
WIN32 = frozenset({"win32"})
WIN64 = frozenset({"win64"})
WINDOWS = WIN32 | WIN64
ANYWHERE = NATIVE | WINDOWS


@dataclasses.dataclass
class Settings:
    program: str = ""
    # vexaget, which reads back what vexaset writes.
    reader: str = ""
    # The Wine launcher's command line, its --arch and --prefix included.
    launcher: list = dataclasses.field(default_factory=list)
    platform: str = "native"
    # The command that runs the program's code on this machine: qemu's
    # user-mode emulator for another architecture; empty where it runs as it is.
    emulator: list = dataclasses.field(default_factory=list)
    # Seconds a run may take: the Wine prefixes are up before any row runs.
    timeout: float = 60
    # The data segment, in bytes, of rows that run with their data limited.
    data_limit: Optional[int] = None
    # Windows helpers that start the program for a row, by name.
    helpers: dict = dataclasses.field(default_factory=dict)
    # A file that holds the X display of the prefix whose programs open
    # windows, once that display is up.
    display_file: str = ""
    # Only the rows whose names hold this run.
    row_filter: str = ""


SETTINGS = Settings()


def on_windows():
    return SETTINGS.platform in WINDOWS
