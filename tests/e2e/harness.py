"""The runner of the end-to-end tables, and the one place that starts the
program and observes it.

A group is a class derived from Table; its ROWS are Rows. Each row runs in a
scratch folder of its own: run_row lays its fixture, has the program
started by start() and fed (its answers piped in or read from a file, or
typed in a Conversation), then checks the program's own exit status and
standard error, the console text after the banner, and the target file.
"""

import dataclasses
import os
import pty
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import time
import tty
import unittest
from typing import Any, Callable, Optional

import host
from host import processes_under, stopped_under  # noqa: F401  (for the tables)
from settings import ANYWHERE, NATIVE, SETTINGS, on_windows
from target import FIXTURE, patched
from transcript import HOLD, expected_pattern, normalise, screen_text

# ---------------------------------------------------------------------------
# Starting the program.

@dataclasses.dataclass(kw_only=True)
class Launch:
    """How the program is started."""
    args: tuple = ()
    # A command that runs the program's command line after its own; a Row
    # may give a function of its scratch folder that gives the command.
    wrapper: Any = ()
    # With an ordinary user's rights (SETTINGS.unprivileged).
    unprivileged: bool = False
    # Typed at a Windows command prompt, its exe copied into the folder.
    via_cmd: bool = False
    # A Windows helper that starts the program, its exe copied into the
    # folder: its name in SETTINGS.helpers and the arguments after the
    # program's.
    helper: tuple = ()
    # In the Wine prefix whose programs open windows, on its X display.
    desktop: bool = False
    env: Optional[dict] = None
    # The data segment capped at SETTINGS.data_limit_mib.
    limit_data: bool = False
    # vexaget, the program that reads the block back, instead of vexaset.
    reader: bool = False
    # Copied into the scratch folder, with its emulator if it has one, and
    # run with that folder as the root: no C library, no /dev, no locale.
    empty_root: bool = False
    # The capabilities of the machine (host.py) that the row needs.
    needs: tuple = ()


def prefix_variant(launch):
    """Which of the build's Wine prefixes a launch (or a row) runs in."""
    return "unprivileged" if launch.unprivileged else "desktop" if launch.desktop else ""


def wine_prefix(variant):
    """The folder of the build's Wine prefix `variant` ("" the plain one)."""
    return SETTINGS.prefixes[variant]


def wine_launcher(variant):
    """The launcher's command line for the prefix `variant`."""
    return [*SETTINGS.launcher, "--prefix", wine_prefix(variant)]


def command(folder, launch):
    path, exe = (SETTINGS.reader, "vexaget.exe") if launch.reader else (SETTINGS.program,
                                                                       "vexaset.exe")
    program = [*SETTINGS.emulator, path, *launch.args]
    if launch.via_cmd or launch.helper:
        shutil.copy2(path, os.path.join(folder, exe))
    if launch.empty_root:
        program = ["chroot", folder, *in_root(folder, [*SETTINGS.emulator, path]), *launch.args]
    if launch.via_cmd:
        program = ["cmd", "/c", " ".join([exe, *launch.args])]
    elif launch.helper:
        name, *helper_args = launch.helper
        program = [SETTINGS.helpers[name], exe, *helper_args]
    if on_windows():
        # Around Wine alone, inside the launcher: never around a server.
        around = [word for part in launch.wrapper for word in ("--wrapper", part)]
        started = wine_launcher(prefix_variant(launch)) + around + program
    else:
        started = list(launch.wrapper) + program
    if launch.unprivileged:
        # An ordinary user's rights; its Wine prefix has a server started
        # the same way, since the server is what opens files there.
        started = [SETTINGS.unprivileged] + started
    return started


def in_root(folder, commands):
    """Each of `commands`, a program, copied into `folder`, as the path
    it has there once `folder` is the root."""
    inside = []
    for command_path in commands:
        name = os.path.basename(command_path)
        shutil.copy2(shutil.which(command_path) or command_path, os.path.join(folder, name))
        inside.append("/" + name)
    return inside


def environment(launch):
    env = dict(os.environ, **(launch.env or {}))
    if launch.desktop:
        with open(SETTINGS.display_file) as f:
            env["DISPLAY"] = f.read().strip()
    return env


def child_setup(launch):
    """What the child does before it becomes the program: takes what a shell
    hands a program, no signal blocked or ignored whatever this harness
    ignores itself, and a process group of its own, so that all it starts
    can be stopped with it."""
    limit = None
    if launch.limit_data and SETTINGS.data_limit_mib:
        limit = SETTINGS.data_limit_mib << 20

    def setup():
        os.setpgid(0, 0)
        signal.pthread_sigmask(signal.SIG_SETMASK, ())
        for number in signal.valid_signals():
            if number not in (signal.SIGKILL, signal.SIGSTOP):
                try:
                    signal.signal(number, signal.SIG_DFL)
                except (OSError, ValueError):
                    pass  # a signal the C library keeps for itself
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))
    return setup


def start(folder, launch, stdin, stdout=subprocess.PIPE, cwd=None, plain=False):
    """The program started in `folder` (or `cwd`) as `launch` says, with
    its standard error on a pipe of its own. A `plain` start, four times as
    quick, is for the runs of a property, which meet no signal and no limit:
    a process group of its own, and the dispositions that Python itself
    sets back to their defaults, but the signal mask this harness has."""
    setup = dict(process_group=0) if plain else dict(preexec_fn=child_setup(launch))
    return subprocess.Popen(command(folder, launch), stdin=stdin, stdout=stdout,
                            stderr=subprocess.PIPE, cwd=cwd or folder, env=environment(launch),
                            **setup)


def stop(process):
    """Ends the program and whatever it started that is still there."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


@dataclasses.dataclass
class Result:
    """What the program did: its exit status, standard output, standard error."""
    status: int
    raw: bytes
    err: bytes = b""

    def text(self):
        return normalise(self.raw)


def without_tool_notes(stderr):
    """Standard error without what a wrapping tool says of itself."""
    return b"".join(line for line in (stderr or b"").splitlines(keepends=True)
                    if not line.startswith(b"strace: "))


def observe(process, answers=None):
    """Feeds `answers`, waits for the end, and gives what the program did."""
    try:
        out, err = process.communicate(answers, timeout=SETTINGS.timeout)
    except subprocess.TimeoutExpired:
        stop(process)
        raise AssertionError(f"still running after {SETTINGS.timeout} s") from None
    finally:
        stop(process)
    return Result(process.returncode, out or b"", without_tool_notes(err))


def wait_until(condition, process, what):
    """Waits for a state of the program, failing should it end first."""
    deadline = time.monotonic() + SETTINGS.timeout
    while not (found := condition()):
        if process.poll() is not None:
            raise AssertionError(f"ended before {what}")
        if time.monotonic() > deadline:
            raise AssertionError(f"never reached {what}")
        time.sleep(0.01)
    return found


# ---------------------------------------------------------------------------
# Talking to the program as a user does.

class Conversation:
    """The program started on a pipe or a pseudo-terminal, talked to as a
    user would: each answer typed once its prompt stands on the screen, and
    natively once the program waits for it. With `stdin`, an open
    descriptor, the answers come from there instead. With `nonblocking`,
    the program's input does not block."""

    def __init__(self, folder, launch, terminal=False, stdin=None, nonblocking=False,
                 encoding="latin-1"):
        self.encoding = encoding
        self.seen = b""
        self.terminal = terminal
        if terminal:
            self.to_program, program_side = pty.openpty()
            self.from_program = self.to_program
            if on_windows():
                # The Windows console reads the keys themselves: its Enter
                # is the carriage return, untranslated.
                tty.setraw(program_side)
            os.set_blocking(program_side, not nonblocking)
            self.process = start(folder, launch, stdin=program_side, stdout=program_side)
            os.close(program_side)
            # A terminal's Enter key sends a carriage return.
            self.enter = b"\r"
        else:
            reader, self.to_program = (stdin, None) if stdin is not None else os.pipe()
            os.set_blocking(reader, not nonblocking)
            self.process = start(folder, launch, stdin=reader)
            if stdin is None:
                os.close(reader)
            self.from_program = self.process.stdout.fileno()
            self.enter = b"\n"
        # Where /proc shows what the program's own process waits for.
        self.watched = host.can_watch_input()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        stop(self.process)
        if self.terminal:
            os.close(self.to_program)
        else:
            if self.to_program is not None:
                os.close(self.to_program)
            self.process.stdout.close()
        self.process.stderr.close()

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

    def read_until(self, shown, what):
        """Reads until `shown(screen)` holds; fails at the end of the output."""
        deadline = time.monotonic() + SETTINGS.timeout
        while not shown(self.screen()):
            left = deadline - time.monotonic()
            if left <= 0 or self.read_some(left) is False:
                raise AssertionError(f"{what} never arrived: {self.screen()!r}")

    def expect(self, prompt, anywhere=False):
        """Reads until `prompt` stands at the end of the screen, or with
        `anywhere` until it has come at all."""
        self.read_until((lambda s: prompt in s) if anywhere else (lambda s: s.endswith(prompt)),
                        repr(prompt))

    def program_waits(self):
        """Whether the program, the wrapper's child or not, waits for input."""
        return host.program_waits_under(self.process.pid)

    def answer(self, prompt, text):
        self.expect(prompt)
        if self.watched and text:
            wait_until(self.program_waits, self.process,
                       f"waiting for the answer to {prompt!r}")
        os.write(self.to_program, text.replace(b"\n", self.enter))

    def waits_for_enter(self):
        """Shows that the program is reading the Enter its window waits for,
        then presses it. A Windows console echoes a key typed while a read
        waits for it, and only then: a key typed before the read began
        stays unechoed, so keys are typed until one is echoed."""
        self.expect(HOLD)
        at = len(self.screen())
        deadline = time.monotonic() + SETTINGS.timeout
        while "x" not in self.screen()[at:]:
            if time.monotonic() > deadline:
                raise AssertionError(f"the program never read its Enter: {self.screen()!r}")
            os.write(self.to_program, b"x")
            if self.read_some(0.05) is False:
                raise AssertionError(f"the window closed before Enter: {self.screen()!r}")
        if self.process.poll() is not None:
            raise AssertionError("the window closed before Enter")
        os.write(self.to_program, self.enter)

    def finish(self):
        """What the program did, once it has ended and its output with it."""
        deadline = time.monotonic() + SETTINGS.timeout
        while self.read_some(deadline - time.monotonic()) is not False:
            if time.monotonic() > deadline:
                raise AssertionError(f"the output never ended: {self.screen()!r}")
        status = self.process.wait(timeout=SETTINGS.timeout)
        err = self.process.stderr.read()
        return Result(status, self.screen().encode("latin-1", errors="replace"),
                      without_tool_notes(err))


# A conversation's step: the program is shown to wait for Enter to close
# its window, and Enter is pressed.
WAITS_FOR_ENTER = object()


# ---------------------------------------------------------------------------
# Rows and their runner.

KEEP = object()       # the target file must be left exactly as it was


@dataclasses.dataclass
class Row(Launch):
    """One case: how the program is started (Launch), and what it is fed and
    must give. The program runs in a scratch folder on the fixture with
    `stdin` piped in whole, or, with `steps`, in a conversation; then its
    console text after the banner and the target file are compared."""
    name: str
    stdin: Optional[bytes] = None
    # The console text after the banner: a string; a tuple of pieces
    # (strings and ErrorLines) matched as one pattern; None: not looked at.
    text: Any = None
    # The block expected at 496 of a fixture of bytes, or KEEP.
    written: Any = KEEP
    # The target file: bytes; None: there is none; or a function that makes
    # it at the path it is given.
    fixture: Any = FIXTURE
    # stdin left as the file "answers" and read from there
    answers_file: bool = False
    # standard output a pipe whose reader is gone before the program starts
    reader_gone: bool = False
    raw: Optional[bytes] = None         # a pattern the raw output must match
    # (prompt, answer) pairs, or WAITS_FOR_ENTER, typed in a conversation,
    # on a pseudo-terminal when `terminal`, into input that does not block
    # when `nonblocking`.
    steps: Optional[list] = None
    terminal: bool = False
    nonblocking: bool = False
    on: frozenset = ANYWHERE
    # Further checks, check(case, scratch, result), and a replacement for
    # the plain run, drive(case, scratch, row) -> result.
    check: Optional[Callable] = None
    drive: Optional[Callable] = None

    def __post_init__(self):
        problems = [problem for problem, holds in [
            ("a conversation types its answers: stdin, answers_file and reader_gone go unused",
             self.steps is not None and (self.stdin is not None or self.answers_file
                                         or self.reader_gone)),
            ("terminal and nonblocking are a conversation's",
             self.steps is None and self.drive is None and (self.terminal or self.nonblocking)),
            ("a drive runs the row itself: its steps go unused",
             self.drive is not None and self.steps is not None),
            ("a piped run needs its answers",
             self.steps is None and self.drive is None and self.stdin is None),
            ("a block is compared only in a fixture of bytes",
             isinstance(self.written, bytes) and not isinstance(self.fixture, bytes)),
            ("a Windows launch on a row that runs natively",
             bool(self.on & NATIVE) and (self.via_cmd or bool(self.helper) or self.desktop)),
        ] if holds]
        if problems:
            raise ValueError(f"row {self.name!r}: " + "; ".join(problems))

    def run(self, case, scratch):
        run_row(case, scratch, self)


def launch_of(row, scratch):
    """How the row starts the program, its wrapper made for `scratch`."""
    launch = Launch(**{field.name: getattr(row, field.name)
                       for field in dataclasses.fields(Launch)})
    if callable(launch.wrapper):
        launch.wrapper = launch.wrapper(scratch)
    return launch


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


def run_piped(scratch, row):
    """The plain run: every answer piped in at once, or read from a file."""
    launch = launch_of(row, scratch)
    if row.answers_file:
        scratch.write(row.stdin, "answers")
    stdout = subprocess.PIPE
    if row.reader_gone:
        reader, stdout = os.pipe()
        os.close(reader)
    if row.answers_file and row.via_cmd:
        # The command prompt reads an answers file itself, through "<".
        launch = dataclasses.replace(launch, args=launch.args + ("<", "answers"))
        process = start(scratch.path, launch, stdin=subprocess.DEVNULL, stdout=stdout)
        answers = None
    elif row.answers_file:
        with open(scratch.file("answers"), "rb") as answers_file:
            process = start(scratch.path, launch, stdin=answers_file, stdout=stdout)
        answers = None
    else:
        process = start(scratch.path, launch, stdin=subprocess.PIPE, stdout=stdout)
        answers = row.stdin
    if row.reader_gone:
        os.close(stdout)
    return observe(process, answers)


def run_conversation(scratch, row):
    with Conversation(scratch.path, launch_of(row, scratch), row.terminal,
                      nonblocking=row.nonblocking) as user:
        for step in row.steps:
            if step is WAITS_FOR_ENTER:
                user.waits_for_enter()
            else:
                user.answer(*step)
        return user.finish()


def check_outcome(case, result):
    """What every run must show: exit status 0 and nothing on standard error."""
    case.assertEqual(result.status, 0, result.raw[-2000:])
    case.assertEqual(result.err, b"")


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
    elif row.steps is not None:
        result = run_conversation(scratch, row)
    else:
        result = run_piped(scratch, row)
    check_outcome(case, result)
    if row.raw is not None:
        case.assertRegex(result.raw, row.raw)
    if isinstance(row.text, str):
        case.assertEqual(check_banner(case, result.text()), row.text)
    elif isinstance(row.text, tuple):
        case.assertRegex(check_banner(case, result.text()),
                         "^" + expected_pattern(row.text) + r"\Z")
    if isinstance(row.fixture, bytes):
        expected = row.fixture if row.written is KEEP else patched(row.fixture, row.written)
        case.assertEqual(scratch.read(), expected)
    if row.check:
        row.check(case, scratch, result)


def runs_here(row):
    return SETTINGS.platform in row.on and SETTINGS.row_filter in row.name


def needs_of(row):
    """What the row needs of the machine: its own needs, an ordinary
    user's rights where it runs with them, and a static program that the
    machine lets it run in an empty root."""
    return (tuple(row.needs) + (("ordinary-user",) if row.unprivileged else ())
            + (("chroot", "static-program") if row.empty_root else ()))


# Every group, in the order its class is defined.
GROUPS = []
# The names of the rows that were run, passed or not, and of those skipped
# with the needs that the machine lacks.
RAN = []
SKIPPED = []


class Table(unittest.TestCase):
    """A group: its ROWS, each run by run_row where the row runs. Each class
    derived from it is a group of its own; Table itself is none."""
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
                lacking = host.missing(needs_of(row))
                if lacking:
                    SKIPPED.append((row.name, lacking))
                    self.skipTest("needs " + ", ".join(map(host.describe, lacking)))
                RAN.append(row.name)
                with Scratch() as scratch:
                    row.run(self, scratch)
