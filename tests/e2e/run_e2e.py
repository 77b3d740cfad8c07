#!/usr/bin/env python3
"""End-to-end table for vexaset: runs the built program in a scratch folder
and checks its console text, its exit status and every byte of "vexa.sys".

    run_e2e.py --program PATH [--launcher CMD] [--windows] [Group ...]
    run_e2e.py --list [--windows]

Every case is a row of a group's table, run by one runner; a row says on
which platforms it runs. --launcher starts the program through another
command (an emulator); --windows expects the Windows system's error codes
and allows its texts; --list prints the groups that have rows there.
"""

import argparse
import atexit
import dataclasses
import errno
import os
import re
import select
import shlex
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from typing import Any, Callable, Optional

# Set once from the command line by main().
PROGRAM = ""
LAUNCHER = []
PLATFORM = "native"
TIMEOUT = 60
DATA_LIMIT = None
NEW_CONSOLE_USER = ""
FIRST_DISPLAY = "90"

# Where a row runs: natively, or under Wine in a 32-bit or a 64-bit prefix.
NATIVE = frozenset({"native"})
WIN32 = frozenset({"win32"})
WIN64 = frozenset({"win64"})
WINDOWS = WIN32 | WIN64
ANYWHERE = NATIVE | WINDOWS


def on_windows():
    return PLATFORM in WINDOWS


def wine_prefix_at():
    """Where the launcher's Wine prefix stands in LAUNCHER."""
    return LAUNCHER.index("--prefix") + 1


# ---------------------------------------------------------------------------
# The console text: shared pieces, and whole transcripts built from them.

ASK_FRAME = "Enable timeframe (y/n) [n]: "
ASK_START = "\nEnter start time (hh:mm:ss) : "
ASK_END = "\nEnter end time (hh:mm:ss) : "
ASK_TIMEOUT = "\nEnter default timeout in seconds : "
BAD_TIME = "Invalid time, try again : "
BAD_TIMEOUT = "Invalid timeout, try again : "
OPENING = "Opening vexa.sys\n"
WRITING = "Writing...\n"
CLOSING = "Closing vexa.sys\n"
WRITTEN = OPENING + WRITING + "OK\n" + CLOSING
OPEN_FAILED = OPENING + "Error opening \"vexa.sys\" for read/write.\n"
SEEK_FAILED = OPENING + "Error seeking to 496 in \"vexa.sys\".\n"
WRITE_FAILED = OPENING + WRITING + "Error writing to \"vexa.sys\".\n"
INPUT_ENDED = "\nInput ended, \"vexa.sys\" was not changed.\n"
HELP = "\nSet's some values in \"vexa.sys\".\n\n"
HOLD = "\nPress Enter to close this window."
BOM = b"\xef\xbb\xbf"


def frame_answer(on):
    return ASK_FRAME + f"; Timeframe={1 if on else 0}\n"


def time_answer(prompt, seconds, retries=""):
    return prompt + retries + f"; Time={seconds:X}\n"


def timeout_answer(timeout, retries=""):
    return ASK_TIMEOUT + retries + f"; Timer={timeout}\n"


def refused_pair(start, end):
    return (f"Time invalid, starting time ({start}) must be less than the"
            f" ending time ({end})...\n")


# A whole run; at_* are the retry messages printed after that question's
# prompt, before its answer was accepted; `then` is what the update says.
def frame_off(timeout, at_timeout="", then=WRITTEN):
    return frame_answer(False) + timeout_answer(timeout, at_timeout) + then


def frame_on(start, end, timeout, at_start="", at_end="", at_timeout="", then=WRITTEN):
    return (frame_answer(True) + time_answer(ASK_START, start, at_start)
            + time_answer(ASK_END, end, at_end) + timeout_answer(timeout, at_timeout) + then)


def hms(h, m, s):
    return h * 3600 + m * 60 + s


def clock(seconds):
    """A time of day as the user types it, hh:mm:ss and Enter."""
    return f"{seconds // 3600:02}:{seconds // 60 % 60:02}:{seconds % 60:02}\n"


def normalise(raw):
    """Console text with the platform's line ends made plain."""
    return re.sub(r"\r+\n", "\n", raw.decode("latin-1"))


def screen_text(raw, encoding="latin-1"):
    """What a terminal shows of raw output: a Windows console on a terminal
    draws with cursor controls, and moves right over a blank."""
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1),
                  raw.decode(encoding, errors="replace"))
    return re.sub(r"\r+\n", "\n", re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text))


# ---------------------------------------------------------------------------
# The system error line.

def system_text(code, env=None):
    """What this machine's C library says of `code` under the locale of
    `env`, as the bytes of that locale's characters."""
    script = ("import locale, os, sys\n"
              "try: locale.setlocale(locale.LC_ALL, '')\n"
              "except locale.Error: pass  # not installed: the C library stays in C\n"
              "sys.stdout.buffer.write(os.strerror(int(sys.argv[1]))"
              ".encode(locale.getpreferredencoding(), 'surrogateescape'))")
    return subprocess.run([sys.executable, "-c", script, str(code)], env=env, check=True,
                          stdout=subprocess.PIPE, timeout=TIMEOUT).stdout


class ErrorLine:
    """The system error line for a code, as the platform words it: natively
    the C library's words in the locale of `env`, which the row runs in."""

    def __init__(self, posix_code, windows_code, env=None):
        self.posix_code = posix_code
        self.windows_code = windows_code
        self.env = env

    def pattern(self):
        if on_windows():
            # Wine's texts are its own: any text, on one line.
            return rf"Error code 0x{self.windows_code:x}: [^\n]*\S[^\n]*\n"
        env = dict(os.environ, **self.env) if self.env else None
        text = system_text(self.posix_code, env).decode("latin-1")
        return re.escape(f"Error code 0x{self.posix_code:x}: {text}\n")


def expected_pattern(pieces):
    return "".join(p.pattern() if isinstance(p, ErrorLine) else re.escape(p) for p in pieces)


# ---------------------------------------------------------------------------
# The target file.

def block(timeout, start=None, end=None):
    """The 16 bytes the tool must write; start and end given: frame on."""
    on = start is not None
    return struct.pack("<HBII5x", timeout, 1 if on else 0, start or 0, end or 0)


def pattern(size, seed=7):
    return bytes((i * 31 + seed) & 0xFF for i in range(size))


def patched(original, new_block):
    """What a file must hold after the block went in at 496."""
    head = original[:496].ljust(496, b"\0")
    return head + new_block + original[512:]


FIXTURE = pattern(600)
SPARSE_SIZE = 16 << 30


def make_sparse(target):
    """16 GiB with patterned ends and a hole between."""
    with open(target, "wb") as f:
        f.write(pattern(4096))
        f.truncate(SPARSE_SIZE)
        f.seek(SPARSE_SIZE - 4096)
        f.write(pattern(4096, seed=3))


# ---------------------------------------------------------------------------
# Starting the program: one command for every row.

SHARED_COMMAND = None


def shared_command():
    """The program and launcher, copied once to a folder open to every user."""
    global SHARED_COMMAND
    if SHARED_COMMAND is None:
        folder = tempfile.mkdtemp(prefix="vexaset-e2e-shared-")
        os.chmod(folder, 0o755)
        atexit.register(shutil.rmtree, folder, True)
        launcher = list(LAUNCHER)
        if launcher and os.path.isfile(launcher[0]):
            launcher[0] = shutil.copy2(launcher[0], folder)
        SHARED_COMMAND = launcher + [shutil.copy2(PROGRAM, folder)]
    return SHARED_COMMAND


def program_command(folder, args=(), wrapper=(), as_nobody=False, via_cmd=False):
    """The command line that starts the program in `folder`: through
    `wrapper` (a command that takes the program's command line after its
    own), as nobody (running copies, since the build may lie in a folder
    closed to other users; only root can switch), or from a Windows command
    prompt as vexaset.exe copied into `folder`."""
    if via_cmd:
        shutil.copy2(PROGRAM, os.path.join(folder, "vexaset.exe"))
        program = LAUNCHER + ["cmd", "/c", " ".join(["vexaset.exe", *args])]
    elif as_nobody and os.geteuid() == 0:
        program = (["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
                   + shared_command() + list(args))
    else:
        program = LAUNCHER + [PROGRAM] + list(args)
    return list(wrapper) + program


def without_tool_notes(stderr):
    """Standard error without what a wrapping tool says of itself."""
    return b"".join(line for line in stderr.splitlines(keepends=True)
                    if not line.startswith(b"strace: "))


def data_limit(limit):
    """What a child runs before the program: its data segment capped."""
    if limit is None:
        return None
    import resource
    return lambda: resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))


# Wrappers: commands that run the program's command line after their own.
def traced(log, path, syscalls, *options):
    """strace, logging the calls of `syscalls` on `path` (all calls when
    `path` is None). A sanitizer's leak check cannot run under it, so that
    is left out."""
    asan = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    only_path = ["-P", path] if path else []
    return ["strace", "-f", "-qq", "-o", log, "-E", f"ASAN_OPTIONS={asan}", *only_path,
            "-e", f"trace={syscalls}", *options]


def injected(syscall, action, path="vexa.sys", when=1):
    """strace, doing `action` (error=EIO, delay_enter=...) to the when-th
    call of `syscall` on `path`."""
    return traced("/dev/null", path, syscall, "-e", f"inject={syscall}:{action}:when={when}")


def failing(syscall, code, path="vexa.sys", when=1):
    return injected(syscall, f"error={errno.errorcode[code]}", path, when)


CLOSED_OUTPUT = ["sh", "-c", 'exec "$@" >&-', "sh"]
# Standard output a pipe whose reader is gone before the program starts.
VANISHED_READER = [sys.executable, "-c",
                   "import os, sys; r, w = os.pipe(); os.close(r); os.dup2(w, 1);"
                   " os.execvp(sys.argv[1], sys.argv[1:])"]


# ---------------------------------------------------------------------------
# Talking to the program as a user does.

class Conversation:
    """The program started on a pipe or a pseudo-terminal, talked to as a
    user would: each answer typed once its prompt stands on the screen.
    With `stdin`, an open descriptor, its answers come from there instead."""

    def __init__(self, cmd, cwd, terminal=False, env=None, encoding="latin-1", stdin=None):
        self.encoding = encoding
        self.seen = b""
        self.terminal = terminal
        if terminal:
            import pty
            self.to_program, program_side = pty.openpty()
            self.from_program = self.to_program
            if on_windows():
                # The Windows console reads the keys themselves: its Enter
                # is the carriage return, untranslated.
                import tty
                tty.setraw(program_side)
            self.process = subprocess.Popen(cmd, stdin=program_side, stdout=program_side,
                                            stderr=subprocess.DEVNULL, cwd=cwd, env=env)
            os.close(program_side)
            # A terminal's Enter key sends a carriage return.
            self.enter = b"\r"
        else:
            self.process = subprocess.Popen(cmd, stdin=subprocess.PIPE if stdin is None else stdin,
                                            stdout=subprocess.PIPE, cwd=cwd, env=env)
            self.to_program = self.process.stdin and self.process.stdin.fileno()
            self.from_program = self.process.stdout.fileno()
            self.enter = b"\n"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()
        if self.terminal:
            os.close(self.to_program)
        else:
            if self.process.stdin:
                self.process.stdin.close()
            self.process.stdout.close()

    def screen(self):
        return screen_text(self.seen, self.encoding)

    def read_some(self, seconds):
        """Adds what the program writes within `seconds`: True when some
        came, None when nothing did, False at the end of its output."""
        if not select.select([self.from_program], [], [], max(seconds, 0))[0]:
            return None
        try:
            chunk = os.read(self.from_program, 4096)
        except OSError:  # a terminal whose other side has closed
            chunk = b""
        self.seen += chunk
        return bool(chunk)

    def expect(self, prompt, anywhere=False):
        """Reads until `prompt` stands at the end of the screen, or with
        `anywhere` until it has come at all."""
        deadline = time.monotonic() + TIMEOUT
        while not (prompt in self.screen() if anywhere else self.screen().endswith(prompt)):
            left = deadline - time.monotonic()
            if left <= 0 or self.read_some(left) is False:
                raise AssertionError(f"{prompt!r} never arrived: {self.screen()!r}")

    def answer(self, prompt, text):
        self.expect(prompt)
        os.write(self.to_program, text.replace(b"\n", self.enter))

    def finish(self):
        """The exit status, once the program has ended, with all it wrote."""
        status = self.process.wait(timeout=TIMEOUT)
        while self.read_some(0.5):
            pass
        return status


# A step of a conversation that checks, after a second's pause, that the
# program is still there: its window has not closed.
STAYS_OPEN = object()


# ---------------------------------------------------------------------------
# Rows and their runner.

KEEP = object()       # the target file must be left exactly as it was
BY_CHECK = object()   # what the target file holds is for the row's check


@dataclasses.dataclass
class Row:
    """One case. The program runs in a scratch folder on the fixture with
    `stdin` piped in whole, or, with `steps`, in a conversation; then its
    console text after the banner and the target file are compared."""
    name: str
    stdin: bytes = b"\n5\n"
    # The console text after the banner: a string; a tuple of pieces
    # (strings and ErrorLines) matched as one pattern; None: not looked at.
    text: Any = None
    # The block expected at 496 of the fixture, KEEP or BY_CHECK.
    written: Any = KEEP
    # The target file: bytes; None: there is none; or a function that makes
    # it at the path it is given.
    fixture: Any = FIXTURE
    args: tuple = ()
    # A command before the program's, or a function of the scratch folder
    # that gives one.
    wrapper: Any = ()
    as_nobody: bool = False
    via_cmd: bool = False
    env: Optional[dict] = None          # added to the environment
    # stdin left as the file "answers" and read from there
    answers_file: bool = False
    limit_data: bool = False            # the program's data segment capped
    raw: Optional[bytes] = None         # a pattern the raw output must match
    # (prompt, answer) pairs, or STAYS_OPEN, typed in a conversation, on a
    # pseudo-terminal when `terminal`.
    steps: Optional[list] = None
    terminal: bool = False
    on: frozenset = ANYWHERE
    # Further checks, check(case, scratch, result), and a replacement for
    # the plain run, drive(case, scratch, row) -> result.
    check: Optional[Callable] = None
    drive: Optional[Callable] = None


@dataclasses.dataclass
class Result:
    status: int
    raw: bytes
    err: bytes = b""

    def text(self):
        return normalise(self.raw)


class Scratch:
    """A fresh folder to run the program in, removed afterwards."""

    def __enter__(self):
        self.holder = tempfile.TemporaryDirectory(prefix="vexaset-e2e-")
        self.path = self.holder.name
        os.chmod(self.path, 0o755)
        self.target = os.path.join(self.path, "vexa.sys")
        return self

    def __exit__(self, *exc):
        if os.path.isdir(self.target) and not os.path.islink(self.target):
            os.rmdir(self.target)
        self.holder.cleanup()

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, content, name="vexa.sys"):
        with open(self.file(name), "wb") as f:
            f.write(content)

    def read(self, name="vexa.sys"):
        with open(self.file(name), "rb") as f:
            return f.read()


def environment(row):
    return dict(os.environ, **row.env) if row.env else None


def command_of(scratch, row):
    wrapper = row.wrapper(scratch) if callable(row.wrapper) else row.wrapper
    # The command prompt reads an answers file itself, through "<".
    args = row.args + (("<", "answers") if row.answers_file and row.via_cmd else ())
    return program_command(scratch.path, args, wrapper, row.as_nobody, row.via_cmd)


def run_piped(scratch, row):
    """The plain run: every answer piped in at once, or read from a file."""
    limit = data_limit(DATA_LIMIT if row.limit_data else None)
    if row.answers_file:
        scratch.write(row.stdin, "answers")
    if row.answers_file and not row.via_cmd:
        feed = {"stdin": open(scratch.file("answers"), "rb")}
    else:
        feed = {"input": row.stdin}
    try:
        done = subprocess.run(command_of(scratch, row), **feed, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=scratch.path, env=environment(row),
                              timeout=TIMEOUT, preexec_fn=limit)
    finally:
        if "stdin" in feed:
            feed["stdin"].close()
    return Result(done.returncode, done.stdout, without_tool_notes(done.stderr))


def run_conversation(case, scratch, row):
    with Conversation(command_of(scratch, row), scratch.path, row.terminal,
                      env=environment(row)) as user:
        for step in row.steps:
            if step is STAYS_OPEN:
                time.sleep(1)
                case.assertIsNone(user.process.poll(), "the window closed before Enter")
            else:
                user.answer(*step)
        status = user.finish()
        return Result(status, user.screen().encode("latin-1", errors="replace"))


def check_banner(case, text):
    """Returns the text after the banner's two lines, once they are right."""
    banner, _, rest = text.partition("\n")
    address, _, rest = rest.partition("\n")
    case.assertRegex(banner, r"^vexaset \d+\.\d+\.\d+\b.*\"vexa\.sys\"")
    case.assertRegex(address, r"^https://\S+$")
    return rest


def run_row(case, scratch, row):
    if callable(row.fixture):
        row.fixture(scratch.target)
    elif row.fixture is not None:
        scratch.write(row.fixture)
    if row.drive:
        result = row.drive(case, scratch, row)
    elif row.steps:
        result = run_conversation(case, scratch, row)
    else:
        result = run_piped(scratch, row)
    case.assertEqual(result.status, 0, result.raw)
    case.assertEqual(result.err, b"")
    if row.raw is not None:
        case.assertRegex(result.raw, row.raw)
    if isinstance(row.text, str):
        case.assertEqual(check_banner(case, result.text()), row.text)
    elif isinstance(row.text, tuple):
        case.assertRegex(check_banner(case, result.text()),
                         "^" + expected_pattern(row.text) + r"\Z")
    if isinstance(row.fixture, bytes) and row.written is not BY_CHECK:
        expected = row.fixture if row.written is KEEP else patched(row.fixture, row.written)
        case.assertEqual(scratch.read(), expected)
    if row.check:
        row.check(case, scratch, result)


class Table(unittest.TestCase):
    """A group: its ROWS, each run by run_row where the row runs."""
    maxDiff = None
    ROWS = []

    def test_rows(self):
        for row in self.ROWS:
            if PLATFORM in row.on:
                with self.subTest(row.name), Scratch() as scratch:
                    run_row(self, scratch, row)


# ---------------------------------------------------------------------------
# The groups.

FRAME_ONE_TO_TWO = b"y\n01:00:00\n02:00:00\n30\n"


class CommandLine(Table):
    ROWS = [Row(f"help switch {args}", FRAME_ONE_TO_TWO, HELP, args=args)
            for args in (("/?",), ("-?",), ("/?x",), ("-?help",), ("abc", "-?"), ("-?", "/h"))]
    ROWS += [Row(f"ignored {args}", b"\n5\n", frame_off(5), block(5), args=args)
             for args in (("?",), ("/h",), ("-help",), ("/",), ("-",), ("",), ("x", "y z"))]


def text_ends_with(tail):
    """For a run whose text has more before it than the banner."""
    def check(case, scratch, result):
        case.assertTrue(result.text().endswith(tail), result.text())
    return check


def start_after_end(start, end):
    return Row(f"start {start} not before end {end}",
               ("y\n" + clock(start) + clock(end) + "00:00:01\n00:00:02\n4\n").encode(),
               frame_answer(True) + time_answer(ASK_START, start) + time_answer(ASK_END, end)
               + refused_pair(start, end) + time_answer(ASK_START, 1) + time_answer(ASK_END, 2)
               + timeout_answer(4) + WRITTEN,
               block(4, 1, 2))


class Dialogue(Table):
    ROWS = [
        Row("enter alone keeps the frame off", b"\n5\n", frame_off(5), block(5)),
        Row("frame from one to two", FRAME_ONE_TO_TWO,
            frame_on(3600, 7200, 30), block(30, 3600, 7200)),
        Row("upper case Y", b"Y\n00:00:00\n23:59:59\n0\n",
            frame_on(0, hms(23, 59, 59), 0), block(0, 0, hms(23, 59, 59))),
        Row("rest of the answer line is dropped", b"yes please\n00:02:05\n01:00:00\n7\n",
            frame_on(125, 3600, 7), block(7, 125, 3600)),
        *[Row(f"{answer!r} is off", answer + b"\n1\n", frame_off(1), block(1))
          for answer in (b"n", b"N", b"x", b" y")],
        Row("both times on one line", b"y\n01:00:00 02:00:00\n9\n",
            frame_on(3600, 7200, 9), block(9, 3600, 7200)),
        Row("partial entries", b"y\n7\n7:30\n1\n",
            frame_on(hms(7, 0, 0), hms(7, 30, 0), 1), block(1, hms(7, 0, 0), hms(7, 30, 0))),
        Row("fields are kept across attempts", b"y\n12:75:00\n13\n13:15:00\n14\n2\n",
            frame_on(hms(13, 15, 0), hms(14, 0, 0), 2, at_start=BAD_TIME * 2),
            block(2, hms(13, 15, 0), hms(14, 0, 0))),
        *[Row(f"time {entry!r} asked again", b"y\n" + entry + b"\n01:00:00\n02:00:00\n3\n",
              frame_on(3600, 7200, 3, at_start=BAD_TIME), block(3, 3600, 7200))
          for entry in (b"24:00:00", b"12:60:00", b"12:00:60", b"junk", b"-1:00:00")],
        start_after_end(hms(1, 0, 0), hms(1, 0, 0)),
        start_after_end(hms(22, 0, 0), hms(6, 0, 0)),
        Row("byte-order mark of a saved answers file", BOM + b"y\r\n08:00:00\r\n17:30:00\r\n300\r\n",
            frame_on(hms(8, 0, 0), hms(17, 30, 0), 300), block(300, hms(8, 0, 0), hms(17, 30, 0))),
        Row("byte-order mark before Enter", BOM + b"\n5\n", frame_off(5), block(5)),
        Row("only the start of a mark is an answer", BOM[:2] + b"y\n5\n", frame_off(5), block(5)),
        Row("answers file through the command prompt", BOM + b"y\r\n08:00:00\r\n17:30:00\r\n300\r\n",
            written=block(300, hms(8, 0, 0), hms(17, 30, 0)), answers_file=True, via_cmd=True,
            check=text_ends_with(frame_on(hms(8, 0, 0), hms(17, 30, 0), 300)), on=WINDOWS),
    ]


class Timeout(Table):
    """The timeout is one number from 0 to 65535 alone on its line."""
    REFUSED = [b"65536", b"4294967296", b"99999999999999999999", b"-1", b"abc",
               b"0x1E", b"1,5", b"1.5", b"1 000", b"30s", b"30 s", b"\xef\xbb\xbf5"]
    ACCEPTED = [
        ("stored whole", b"300\n", 300),
        ("largest", b"65535\n", 65535),
        ("of line-end bytes", b"2573\n", 2573),
        ("of an end-of-file byte", b"26\n", 26),
        ("trailing blanks", b"30 \t \n", 30),
        ("CR LF", b"30\r\n", 30),
        ("no final line break", b"30", 30),
        ("blank lines before", b"\n \n\t\n30\n", 30),
    ]
    ROWS = ([Row(f"refused {entry!r}", b"\n" + entry + b"\n8\n",
                 frame_off(8, at_timeout=BAD_TIMEOUT), block(8)) for entry in REFUSED]
            + [Row(f"accepted: {name}", b"\n" + entry, frame_off(timeout), block(timeout))
               for name, entry, timeout in ACCEPTED])


def sparse_file_kept(case, scratch, _):
    case.assertEqual(os.path.getsize(scratch.target), SPARSE_SIZE)
    with open(scratch.target, "rb") as f:
        case.assertEqual(f.read(4096), patched(pattern(4096), block(5)))
        f.seek(SPARSE_SIZE - 4096)
        case.assertEqual(f.read(), pattern(4096, seed=3))


class TargetFile(Table):
    ROWS = [Row(f"only the block changes in {size} bytes", FRAME_ONE_TO_TWO,
                frame_on(3600, 7200, 30), block(30, 3600, 7200), fixture=pattern(size),
                check=lambda case, s, _, size=size: case.assertEqual(len(s.read()),
                                                                      max(size, 512)))
            for size in (0, 100, 496, 500, 512, 4096)]
    ROWS += [Row("a large sparse file keeps its size", b"\n5\n", frame_off(5),
                 fixture=make_sparse, check=sparse_file_kept)]


def fault(name, *update, **options):
    """A run of Enter and 5 whose update reports `update`."""
    return Row(name, text=(frame_off(5, then=""), *update), **options)


def no_file_made(case, scratch, _):
    case.assertFalse(os.path.lexists(scratch.target))


def read_only_fixture(target):
    with open(target, "wb") as f:
        f.write(FIXTURE)
    os.chmod(target, 0o444)


def still_a_fifo(case, scratch, _):
    case.assertTrue(stat.S_ISFIFO(os.lstat(scratch.target).st_mode))


class Faults(Table):
    ROWS = [
        fault("missing file is not created", OPEN_FAILED, ErrorLine(errno.ENOENT, 0x2),
              fixture=None, check=no_file_made,
              raw=rb"\nError code 0x2: [^\r\n]*[^\s](\r\n|\n)\Z"),
        fault("read-only file is left alone", OPEN_FAILED, ErrorLine(errno.EACCES, 0x5),
              fixture=read_only_fixture, as_nobody=True,
              check=lambda case, s, _: case.assertEqual(s.read(), FIXTURE)),
        fault("folder cannot be opened", OPEN_FAILED, ErrorLine(errno.EISDIR, 0x5),
              fixture=os.mkdir),
        fault("fifo cannot be positioned", SEEK_FAILED, ErrorLine(errno.ESPIPE, 0x1), CLOSING,
              fixture=os.mkfifo, check=still_a_fifo),
        fault("full device is no success", WRITE_FAILED, ErrorLine(errno.ENOSPC, 0x70), CLOSING,
              fixture=lambda target: os.symlink("/dev/full", target)),
    ]


def injected_fault(syscall, code, windows_code, update, written):
    closing = () if syscall == "openat" else (CLOSING,)
    return fault(f"{syscall} fails with {errno.errorcode[code]}",
                 update, ErrorLine(code, windows_code), *closing,
                 wrapper=failing(syscall, code), written=block(5) if written else KEEP,
                 on=ANYWHERE if windows_code is not None else NATIVE)


def nothing_in_log(case, scratch, _):
    case.assertEqual(scratch.read("calls"), b"")


class InjectedFaults(Table):
    """System calls on the target file, followed by strace and made to fail
    for real."""
    ROWS = [
        injected_fault("fsync", errno.EIO, 0x15, WRITE_FAILED, True),
        injected_fault("write", errno.EIO, None, WRITE_FAILED, False),
        injected_fault("write", errno.ENOSPC, None, WRITE_FAILED, False),
        injected_fault("openat", errno.EACCES, None, OPEN_FAILED, False),
        injected_fault("openat", errno.EROFS, None, OPEN_FAILED, False),
        Row("the target file is never read", b"\n5\n", frame_off(5), block(5),
            wrapper=lambda s: traced(s.file("calls"), "vexa.sys",
                                     "read,pread64,readv,preadv,preadv2,mmap"),
            check=nothing_in_log, on=NATIVE),
    ]


def in_order(case, log, marks):
    """Each of `marks` stands in `log`, a trace, after the one before it."""
    at = 0
    for mark in marks:
        found = log.find(mark, at)
        case.assertNotEqual(found, -1, f"{mark!r} not after {log[:at][-200:]!r}:\n{log}")
        at = found + len(mark)


def lines_before_steps(case, scratch, _):
    """Each line is written out before the call of the step it announces:
    the last echo and "Opening" before the open, "Writing..." before the
    block's write, "OK" after the sync, "Closing" before the close."""
    log = scratch.read("calls").decode("latin-1")
    opened = re.search(r'openat\(AT_FDCWD, "vexa\.sys", [^\n]*\) = (\d+)\n', log)
    case.assertIsNotNone(opened, log)
    fd = opened.group(1)
    in_order(case, log, [
        '; Timer=5\\n', 'Opening vexa.sys\\n", ', 'openat(AT_FDCWD, "vexa.sys"',
        'write(1, "Writing...\\n", ', f'write({fd}, "\\5\\0\\0', f'fsync({fd})',
        'write(1, "OK\\n", ', 'write(1, "Closing vexa.sys\\n", ', f'close({fd})'])


def log_while_sync_held(case, scratch, row):
    """Standard output a file while strace holds the sync for seconds: the
    log shows "Writing..." while the block is on its way, and "OK" only
    after it has landed."""
    log = scratch.file("log")
    command = program_command(scratch.path, wrapper=injected("fsync", "delay_enter=4000000"))
    with open(log, "wb") as out:
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=out,
                                   stderr=subprocess.PIPE, cwd=scratch.path)
        process.stdin.write(row.stdin)
        process.stdin.close()
        deadline = time.monotonic() + TIMEOUT
        while WRITING not in normalise(scratch.read("log")):
            case.assertIsNone(process.poll(), "ended before the log showed the write")
            case.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        held = normalise(scratch.read("log"))
        running = process.poll() is None
        err = process.stderr.read()
        status = process.wait(timeout=TIMEOUT)
    case.assertTrue(running, "the log showed the write only once the run had ended")
    case.assertTrue(held.endswith(OPENING + WRITING), held)
    return Result(status, scratch.read("log"), without_tool_notes(err))


class Log(Table):
    """A log of a run shows every step before it is taken."""
    ROWS = [
        Row("lines before the calls they announce", b"\n5\n", frame_off(5), block(5),
            wrapper=lambda s: traced(s.file("calls"), None, "openat,write,fsync,close",
                                     "-s", "64"),
            check=lines_before_steps, on=NATIVE),
        Row("a log while the sync is held", b"\n5\n", frame_off(5), block(5),
            drive=log_while_sync_held),
    ]


# Each locale is set whole: LANGUAGE would outrank the rest for messages.
ENGLISH = {"LANG": "C", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}


def locale_fault(name, env, language_of_its_own):
    def not_english(case, scratch, result):
        # The language is the locale's, not the C library's default.
        if language_of_its_own:
            case.assertNotEqual(system_text(errno.ENOENT, dict(os.environ, **env)),
                                system_text(errno.ENOENT, dict(os.environ, **ENGLISH)))
    return fault(name, OPEN_FAILED, ErrorLine(errno.ENOENT, None, env), fixture=None,
                 env=env, check=not_english, on=NATIVE)


def locale(**variables):
    return dict(ENGLISH, **variables)


TURKISH = locale(LANG="tr_TR.UTF-8", LC_ALL="tr_TR.UTF-8")


class Locale(Table):
    """The system's text in the user's language; the tool's own text and
    answers in none."""
    ROWS = [
        locale_fault("Russian", locale(LANG="ru_RU.UTF-8"), True),
        locale_fault("German through LC_ALL", locale(LC_ALL="de_DE.UTF-8"), True),
        locale_fault("C", ENGLISH, False),
        locale_fault("a locale that is not installed", locale(LANG="xx_YY.UTF-8"), False),
        *[Row(f"Turkish {answer!r}", answer + b"\n5\n", frame_off(5), block(5), env=TURKISH,
              on=NATIVE) for answer in (b"i", b"I")],
        Row("Turkish y", FRAME_ONE_TO_TWO, frame_on(3600, 7200, 30), block(30, 3600, 7200),
            env=TURKISH, on=NATIVE),
    ]


class Streams(Table):
    """Started with its standard streams closed or gone, or under a file-size
    limit: the program is not killed, and the target file gets the block
    and nothing else."""
    ROWS = [
        Row("closed output", FRAME_ONE_TO_TWO, written=block(30, 3600, 7200),
            fixture=pattern(512), wrapper=CLOSED_OUTPUT, on=NATIVE),
        Row("closed unbuffered output", FRAME_ONE_TO_TWO, written=block(30, 3600, 7200),
            fixture=pattern(512), wrapper=CLOSED_OUTPUT + ["stdbuf", "-o0"], on=NATIVE),
        Row("vanished reader of the output", FRAME_ONE_TO_TWO, written=block(30, 3600, 7200),
            wrapper=VANISHED_READER, on=NATIVE),
        fault("file-size limit is a failed write", WRITE_FAILED, ErrorLine(errno.EFBIG, None),
              CLOSING, fixture=pattern(100), written=BY_CHECK, wrapper=["prlimit", "--fsize=500"],
              on=NATIVE,
              check=lambda case, s, _: case.assertEqual(s.read()[:100], pattern(100))),
    ]


def failed_read_mid_entry(case, scratch, row):
    """Feeds the first chunk of `row.stdin`, which one read takes whole, up
    to the end time's "02:", then fails the next read of standard input and
    offers the rest, which no later read may take."""
    first, second = row.stdin.split(b"|")
    fifo = scratch.file("answers")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    writer = os.open(fifo, os.O_WRONLY)
    os.set_blocking(reader, True)
    os.write(writer, first)
    try:
        command = program_command(scratch.path, wrapper=failing("read", errno.EIO, fifo, when=2))
        with Conversation(command, scratch.path, stdin=reader) as program:
            os.close(reader)
            program.expect(ASK_END, anywhere=True)
            try:
                os.write(writer, second)
            except BrokenPipeError:
                pass  # the failed read has already ended the run, as it should
            os.close(writer)
            writer = None
            status = program.finish()
            return Result(status, program.seen)
    finally:
        if writer is not None:
            os.close(writer)


class EndOfInput(Table):
    """Input that ends, or fails, before the last answer leaves the file."""
    ENDED = [
        (b"", ASK_FRAME),
        (b"\n", frame_answer(False) + ASK_TIMEOUT),
        (b"\n  \n", frame_answer(False) + ASK_TIMEOUT),
        (b"\nabc\n", frame_answer(False) + ASK_TIMEOUT + BAD_TIMEOUT),
        (b"\n30s", frame_answer(False) + ASK_TIMEOUT + BAD_TIMEOUT),
        (b"y", frame_answer(True) + ASK_START),
        (b"y\n01:00:00\n", frame_answer(True) + time_answer(ASK_START, 3600) + ASK_END),
        (b"y\n01:00:00\n25:00:00\n",
         frame_answer(True) + time_answer(ASK_START, 3600) + ASK_END + BAD_TIME),
        (b"y\n01:00:00\n02:00:00\n",
         frame_answer(True) + time_answer(ASK_START, 3600) + time_answer(ASK_END, 7200)
         + ASK_TIMEOUT),
        # An answers file saved as UTF-16 holds no answer the tool can take.
        (b"\xff\xfe" + "y\n5\n".encode("utf-16-le"),
         frame_answer(False) + ASK_TIMEOUT + BAD_TIMEOUT * 2),
    ]
    ROWS = [Row(f"ends after {stdin!r}", stdin, asked + INPUT_ENDED) for stdin, asked in ENDED]
    ROWS += [
        Row("a read fails at the first read", FRAME_ONE_TO_TWO, ASK_FRAME + INPUT_ENDED,
            answers_file=True, on=NATIVE,
            wrapper=lambda s: failing("read", errno.EIO, s.file("answers"))),
        Row("a read fails in the middle of an entry", b"y\n01:00:00\n02:|30\n",
            frame_answer(True) + time_answer(ASK_START, 3600) + ASK_END + INPUT_ENDED,
            drive=failed_read_mid_entry, on=NATIVE),
    ]


class LongInput(Table):
    """Megabytes on one line, at each question, in bounded memory: where the
    build allows it, the program may not grow its data past DATA_LIMIT."""
    SIZE = 8 << 20
    DIGITS, BLANKS, JUNK = b"9" * SIZE, b" " * SIZE, b"x" * SIZE
    ROWS = [Row(name, stdin, text, written, limit_data=True) for name, stdin, text, written in [
        ("junk answer to the frame", b"y" + JUNK + b"\n" + b"1\n2\n3\n",
         frame_on(3600, 7200, 3), block(3, 3600, 7200)),
        ("digits as a time", b"y\n" + DIGITS + b"\n1\n2\n3\n",
         frame_on(3600, 7200, 3, at_start=BAD_TIME), block(3, 3600, 7200)),
        ("blanks before a time", b"y\n" + BLANKS + b"1\n2\n3\n",
         frame_on(3600, 7200, 3), block(3, 3600, 7200)),
        ("junk as the end time", b"y\n1\n" + JUNK + b"\n2\n3\n",
         frame_on(3600, 7200, 3, at_end=BAD_TIME), block(3, 3600, 7200)),
        ("digits as the timeout", b"\n" + DIGITS + b"\n3\n",
         frame_off(3, at_timeout=BAD_TIMEOUT), block(3)),
        ("blanks before the timeout", b"\n" + BLANKS + b"3\n", frame_off(3), block(3)),
        ("blanks after the timeout", b"\n3" + BLANKS + b"\n", frame_off(3), block(3)),
        ("junk as the timeout", b"\n" + JUNK + b"\n3\n",
         frame_off(3, at_timeout=BAD_TIMEOUT), block(3)),
    ]]


FRAME_STEPS = [(ASK_FRAME, b"y\n"), (ASK_START, b"01:00:00\n"), (ASK_END, b"02:00:00\n"),
               (ASK_TIMEOUT, b"30\n")]
OFF_STEPS = [(ASK_FRAME, b"\n"), (ASK_TIMEOUT, b"5\n")]


class Prompts(Table):
    """Each answer is typed only once its prompt has arrived."""
    ROWS = [
        Row("over a pipe", steps=FRAME_STEPS, written=block(30, 3600, 7200)),
        Row("on a terminal", steps=FRAME_STEPS, terminal=True, written=block(30, 3600, 7200),
            on=NATIVE),
        # Started from a terminal, the console is this program's alone, as
        # after a double-click: it waits for Enter.
        Row("on a console of its own", steps=FRAME_STEPS + [(HOLD, b"\n")], terminal=True,
            written=block(30, 3600, 7200), on=WINDOWS),
    ]


def screen_shows(*shown, hidden=()):
    def check(case, scratch, result):
        for text in shown:
            case.assertIn(text, result.text())
        for text in hidden:
            case.assertNotIn(text, result.text())
    return check


RUSSIAN = {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}


def russian_text_on_console(case, scratch, row):
    """Redirected, the text keeps the system's own bytes (code page 1251);
    on the console it reads as those words, not as their bytes in the
    console's own code page."""
    env = environment(row)
    out = run_piped(scratch, row).raw
    line = re.search(rb"Error code 0x2: ([^\r\n]+)\r\n\Z", out)
    case.assertIsNotNone(line, out)
    text = line.group(1).decode("cp1251")
    case.assertRegex(text, "[А-Яа-я]{4}")
    with Conversation(program_command(scratch.path), scratch.path, terminal=True, env=env,
                      encoding="utf-8") as user:
        for step in OFF_STEPS + [(HOLD, b"\n")]:
            user.answer(*step)
        status = user.finish()
        case.assertIn(f"\nError code 0x2: {text}\n", user.screen())
    return Result(status, out)


def double_clicked(case, scratch, row):
    """Started in a console window of its own, on a virtual display, and
    answered there by a Windows program that types into that window."""
    if not NEW_CONSOLE_USER:
        case.skipTest("no helper to play the user at a new console")
    # A prefix of its own: its desktop lives on the virtual display.
    launcher = list(LAUNCHER)
    launcher[wine_prefix_at()] += "-desktop"
    shutil.copy2(PROGRAM, scratch.file("vexaset.exe"))
    command = (["xvfb-run", "-a", "-n", FIRST_DISPLAY] + launcher
               + [NEW_CONSOLE_USER, "vexaset.exe", "|5|"])
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=scratch.path, timeout=4 * TIMEOUT)
    case.assertEqual(done.returncode, 0, done.stderr)
    screen = done.stdout.decode("utf-8")
    case.assertTrue(screen.startswith("exit status 0\n"), screen)
    shown = [line for line in screen.splitlines() if line]
    case.assertEqual(shown[-5:], WRITTEN.splitlines() + [HOLD.strip()])
    return Result(0, b"")


def wine_windows_folder():
    return os.path.join(LAUNCHER[wine_prefix_at()], "drive_c", "windows")


def system32_not_syswow64(wow64_copy):
    """The program run in System32, whose 32-bit view is SysWOW64: it must
    update the file the user sees there, and leave a SysWOW64 copy alone."""
    def drive(case, scratch, row):
        system32 = os.path.join(wine_windows_folder(), "system32", "vexa.sys")
        syswow64 = os.path.join(wine_windows_folder(), "syswow64", "vexa.sys")
        try:
            with open(system32, "wb") as f:
                f.write(pattern(600, seed=1))
            if wow64_copy:
                with open(syswow64, "wb") as f:
                    f.write(pattern(600, seed=2))
            out = subprocess.run(program_command(scratch.path), input=row.stdin,
                                 stdout=subprocess.PIPE, cwd=os.path.dirname(system32),
                                 timeout=TIMEOUT).stdout
            with open(system32, "rb") as f:
                case.assertEqual(f.read(), patched(pattern(600, seed=1), block(5)))
            if wow64_copy:
                with open(syswow64, "rb") as f:
                    case.assertEqual(f.read(), pattern(600, seed=2))
            return Result(0, out)
        finally:
            for target in (system32, syswow64):
                if os.path.exists(target):
                    os.remove(target)
    return drive


class Windows(Table):
    """What the Windows program alone does, under Wine: the system's text in
    the system's language, the current folder under WOW64, and a console
    window of its own that waits for Enter, however early Enter was typed."""
    ROWS = [
        Row("system text in the system's language", fixture=None, env=RUSSIAN,
            drive=russian_text_on_console, on=WINDOWS),
        Row("double-clicked window waits for Enter", written=block(5), drive=double_clicked,
            on=WINDOWS),
        Row("own console window waits for Enter", terminal=True, written=block(5),
            steps=OFF_STEPS + [(WRITTEN + HOLD, b""), STAYS_OPEN, (HOLD, b"\n")],
            on=WINDOWS),
        Row("an Enter typed ahead does not close the window", terminal=True, written=block(5),
            steps=[(ASK_FRAME, b"\n"), (ASK_TIMEOUT, b"5\n\n"), (WRITTEN + HOLD, b""),
                   STAYS_OPEN, (HOLD, b"\n")],
            on=WINDOWS),
        Row("a console shared with the command prompt does not wait", terminal=True,
            written=block(5), via_cmd=True, steps=OFF_STEPS,
            check=screen_shows(WRITTEN, hidden=[HOLD]), on=WINDOWS),
        Row("System32 beside a SysWOW64 copy", text=frame_off(5), fixture=None,
            drive=system32_not_syswow64(True), on=WIN64),
        Row("System32 alone", text=frame_off(5), fixture=None,
            drive=system32_not_syswow64(False), on=WIN64),
    ]


GROUPS = [CommandLine, Dialogue, Timeout, TargetFile, Faults, InjectedFaults, Log, Locale,
          Streams, EndOfInput, LongInput, Prompts, Windows]


def main():
    global PROGRAM, LAUNCHER, PLATFORM, DATA_LIMIT, NEW_CONSOLE_USER, FIRST_DISPLAY
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--list", action="store_true",
                        help="print the groups that have rows on this platform, and stop")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--data-limit-mib", type=int,
                        help="cap the program's data segment in the long-input rows")
    parser.add_argument("--new-console-user", default="",
                        help="the Windows helper that plays a user at a new console window")
    parser.add_argument("--first-display", default="90",
                        help="where the virtual X displays for console windows start")
    options, rest = parser.parse_known_args()
    LAUNCHER = shlex.split(options.launcher)
    PLATFORM = "native"
    if options.windows:
        # The launcher's --arch names the prefix; without it, the 32-bit one.
        PLATFORM = "win64" if "win64" in LAUNCHER else "win32"
    if options.list:
        platforms = WINDOWS if options.windows else NATIVE
        print("\n".join(g.__name__ for g in GROUPS if any(row.on & platforms for row in g.ROWS)))
        return
    if not options.program:
        parser.error("--program is needed")
    PROGRAM = os.path.abspath(options.program)
    NEW_CONSOLE_USER = options.new_console_user and os.path.abspath(options.new_console_user)
    FIRST_DISPLAY = options.first_display
    if options.data_limit_mib:
        DATA_LIMIT = options.data_limit_mib << 20
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
