"""vexaget's rows: the files laid in the scratch folder, the program's
command line, and what it must give: its exit status, standard output and
standard error. Every file it is given must be left exactly as it was,
its times included. What it shows of settings comes from a Stored value
(stored.py); the pieces it prints around them are here."""

import dataclasses
import os
import stat
import subprocess
from typing import Optional

from conversation import Conversation
from launch import observe, start
from rows import TableRow
from stored import FRAME_ONE_TO_TWO_FILE
from transcript import ErrorLine, Pieces, expected_pattern
from run_settings import on_windows

# What the tables take from here, through kit.py.
__all__ = ["FOREIGN", "HELP_TEXT", "ReadRow", "SHOWN", "UNREAD", "USAGE", "USAGE_LINE", "foreign",
           "heading", "json_failure", "json_foreign", "not_a_file", "open_failed", "too_short"]

# exit statuses
SHOWN, FOREIGN, UNREAD, USAGE = 0, 1, 2, 3

USAGE_LINE = 'Usage: vexaget [--answers | --json] [FILE...]  (FILE: "vexa.sys" by default)\n'
HELP_TEXT = USAGE_LINE + """\
Shows the time frame and the default timeout that the settings block of
each FILE holds, in words unless an option asks for another form.

  --answers       the answers that make vexaset write the same block
                  (one FILE at most)
  --json          one JSON array, with an object for each FILE
  --help, -?, /?  show this help and stop
  --version       show the version and stop
  --              every argument after it is a FILE

Options may stand anywhere before "--"; "-" alone is a FILE.
Exit status: 0 every FILE holds settings, 1 some block is not one
vexaset writes, 2 some FILE could not be read or the output could not
be written, 3 a usage error.
Home page: https://vexaset.example.org/
"""


@dataclasses.dataclass(kw_only=True)
class ReadRow(TableRow):
    """A run of vexaget, with no input: the files it is given laid first."""
    status: int = SHOWN
    # Standard output as text (Result.text(), the screen on a terminal):
    # exact; None: for `check`.
    text: Optional[str] = ""
    # Standard error as text (Result.error_text()): pieces (strings and
    # ErrorLines) matched as the whole.
    error_text: Pieces = ()
    # What the row lays, by name: bytes for a file, or a function that makes
    # the thing at the path it is given.
    files: dict = dataclasses.field(default_factory=lambda: {"vexa.sys": FRAME_ONE_TO_TWO_FILE})
    # Standard output to this file instead of a pipe (a name in the scratch
    # folder, or a path), so nothing reaches the pipe; with `errors_too`
    # standard error into the same file, which `check` then reads.
    output_file: Optional[str] = None
    errors_too: bool = False
    # Standard output a pipe whose reader is gone before the program starts.
    reader_gone: bool = False
    # Natively, the files whose access time reading cannot keep: those of
    # another user. Every other file keeps it too.
    atime_moves: tuple = ()
    # On a pseudo-terminal, a console under Wine.
    terminal: bool = False
    program: str = "vexaget"

    def lay(self, scratch):
        lay(scratch, self.files)
        scratch.states = states(scratch, self.files, self.atime_moves)

    def feed(self, case, scratch):
        launch = self.launch(scratch)
        if self.output_file:
            with open(scratch.file(self.output_file), "wb") as output:
                errors = output if self.errors_too else subprocess.PIPE
                return observe(start(scratch.path, launch, subprocess.DEVNULL, output, errors))
        if self.reader_gone:
            reader, writer = os.pipe()
            os.close(reader)
            try:
                return observe(start(scratch.path, launch, subprocess.DEVNULL, writer))
            finally:
                os.close(writer)
        if self.terminal:
            with Conversation(scratch.path, launch, terminal=True, encoding="utf-8") as user:
                return user.finish()
        return observe(start(scratch.path, launch, stdin=subprocess.DEVNULL))

    def verify(self, case, scratch, result):
        case.assertEqual(result.status, self.status, result.stderr)
        if self.text is not None:
            case.assertEqual(result.text(), self.text, result.stderr)
        case.assertRegex(result.error_text(), "^" + expected_pattern(self.error_text) + r"\Z")
        case.assertEqual(states(scratch, self.files, self.atime_moves), scratch.states,
                         "a file it read has changed")


def lay(scratch, files):
    """Makes each file; a function that makes one may give back what undoes
    what it made beyond the folder, which then runs after the row."""
    for name, content in files.items():
        path = scratch.file(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if callable(content):
            undo = content(path)
            if callable(undo):
                scratch.defer(undo)
        else:
            scratch.write(content, name)


def read_untouched(path):
    """The file's bytes, read without touching its access time."""
    fd = os.open(path, os.O_RDONLY | getattr(os, "O_NOATIME", 0))
    try:
        with os.fdopen(fd, "rb", closefd=False) as f:
            return f.read()
    finally:
        os.close(fd)


def states(scratch, files, atime_moves):
    """What reading must not change of each file: its bytes, size and
    times (the access time too, natively, but of the files `atime_moves`:
    under Wine the server reads)."""
    found = {}
    for name in files:
        path = scratch.file(name)
        info = os.lstat(path) if os.path.lexists(path) else None
        if info is None or not stat.S_ISREG(info.st_mode):
            found[name] = info and stat.S_IFMT(info.st_mode)
            continue
        # A large file's bytes are too many to compare: its times tell.
        content = read_untouched(path) if info.st_size <= 1 << 20 else None
        keeps_atime = name not in atime_moves and not on_windows()
        times = (info.st_mtime_ns, info.st_ctime_ns) + ((info.st_atime_ns,) if keeps_atime else ())
        found[name] = (content, info.st_size, times)
    return found


# ---------------------------------------------------------------------------
# What vexaget prints, piece by piece.

def heading(name, first=False):
    return ("" if first else "\n") + f"==> {name} <==\n"


def foreign(block_bytes):
    return "not a block vexaset writes: " + " ".join(f"{b:02x}" for b in block_bytes) + "\n"


def json_foreign(name, block_bytes):
    return {"file": name, "valid": False, "block": block_bytes.hex()}


def json_failure(name, error, code=None):
    return {"file": name, "error": error, **({} if code is None else {"code": code})}


def open_failed(name, posix_code, windows_code):
    return (f'Error opening "{name}" for reading.\n', ErrorLine(posix_code, windows_code))


def not_a_file(name):
    return (f'Error reading "{name}": not a regular file.\n',)


def too_short(name):
    return (f'Error reading "{name}": it ends before byte 512.\n',)
