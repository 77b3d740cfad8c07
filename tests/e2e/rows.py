"""The rows of the tables. Every row is a TableRow: it lays what it needs in
a scratch folder, runs a program there (`feed`), and checks what that gave
(`verify`), then any further check of its own. vexaset's rows have one
shape per way of feeding it: its answers piped in or read from a file
(Piped), typed in a conversation (Talk), or fed by a function of the row's
own (Driven); each checks the exit status, standard error, console text
after the banner and target file. vexaget's rows are in vexaget_rows.py."""

import concurrent.futures
import dataclasses
import os
import random
import subprocess
import tempfile
from typing import Callable, Optional, Union

from conversation import WAITS_FOR_ENTER, Conversation
from launch import Launch, Result, observe, start
from run_settings import ANYWHERE, NATIVE, on_windows, sample_count
from target import FIXTURE, patched
from transcript import WRITTEN, Pieces, expected_pattern
from wrappers import check_injected

# What the tables take from here, through kit.py.
__all__ = ["Driven", "KEEP", "Piped", "SampledRow", "Talk", "check_outcome", "piped"]


class Keep:
    """The target file must be left exactly as it was."""


KEEP = Keep()

# The console text after the banner: exact; pieces (strings and ErrorLines)
# matched as one pattern; None: not looked at.
Text = Union[str, Pieces, None]
# The block expected at 496 of a fixture of bytes, or KEEP.
Written = Union[bytes, Keep]
# The target file: bytes; None: there is none; or a function that makes it
# at the path it is given.
Fixture = Union[bytes, None, Callable[[str], None]]
# A further check of a run: check(case, scratch, result).
Check = Optional[Callable[..., None]]


class Scratch:
    """A fresh folder to run the program in, removed afterwards."""

    def __enter__(self):
        self.holder = tempfile.TemporaryDirectory(prefix="vexaset-e2e-")
        self.path = self.holder.name
        os.chmod(self.path, 0o755)
        self.target = os.path.join(self.path, "vexa.sys")
        self.undo = []
        return self

    def __exit__(self, *exc):
        while self.undo:
            self.undo.pop()()
        if os.path.isdir(self.target) and not os.path.islink(self.target):
            os.rmdir(self.target)
        self.holder.cleanup()

    def defer(self, undo):
        """Runs `undo` when the row is done, before the folder goes: what a
        fixture made beyond the folder (a loop device) outlives no row."""
        self.undo.append(undo)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, content, name="vexa.sys"):
        with open(self.file(name), "wb") as f:
            f.write(content)

    def read(self, name="vexa.sys"):
        with open(self.file(name), "rb") as f:
            return f.read()


@dataclasses.dataclass
class TableRow(Launch):
    """What every row has, whichever program it runs: how the program is
    started (Launch), its name, where it runs and a further check of its
    own, check(case, scratch, result)."""
    name: str
    _: dataclasses.KW_ONLY
    on: frozenset = ANYWHERE
    check: Check = None

    def launch(self, scratch):
        """How the row starts the program, its wrapper made for `scratch`."""
        launch = Launch(**{field.name: getattr(self, field.name)
                           for field in dataclasses.fields(Launch)})
        if callable(launch.wrapper):
            launch.wrapper = launch.wrapper(scratch)
        return launch

    def lay(self, scratch):
        """Makes what the program is to meet in `scratch`."""

    def feed(self, case, scratch) -> Result:
        raise NotImplementedError

    def verify(self, case, scratch, result):
        """Checks what the program gave: its status, its streams, its files."""
        raise NotImplementedError

    def run(self, case, scratch):
        self.lay(scratch)
        result = self.feed(case, scratch)
        try:
            self.verify(case, scratch, result)
        except AssertionError as failure:
            if result.printed_nothing() and result.launch_step:
                failure.add_note(f"It printed nothing; the last step of its launch: "
                                 f"{result.launch_step}")
            raise
        check_injected(case, scratch, self.launch(scratch).wrapper)
        if self.check:
            self.check(case, scratch, result)


@dataclasses.dataclass(kw_only=True)
class SampledRow(TableRow):
    """A property over `count` samples drawn from `seed`: each tried by
    try_one(scratch, sample), in a folder of its own below the scratch
    folder, which gives what went wrong or None. An expensive row: where a
    run asks for quick rows, a hundred samples are tried."""
    count: int
    seed: int

    def samples(self, rng, count):
        raise NotImplementedError

    def try_one(self, scratch, sample):
        raise NotImplementedError

    def run(self, case, scratch):
        samples = self.samples(random.Random(self.seed), sample_count(self.count))
        workers = 4 if on_windows() else min(16, os.cpu_count() or 2)
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            failures = [f for f in pool.map(lambda s: self.try_one(scratch, s), samples) if f]
        case.assertEqual(failures[:3], [], f"{len(failures)} of {len(samples)} failed")


@dataclasses.dataclass
class Row(TableRow):
    """A row of vexaset's: its fixture, and what it must give. The shapes
    below add how it is fed (`feed`) and what it must show after the banner
    and leave in the file."""
    _: dataclasses.KW_ONLY
    fixture: Fixture = FIXTURE
    # A pattern that standard output, as bytes, must match.
    stdout_pattern: Optional[bytes] = None

    def __post_init__(self):
        if isinstance(self.written, bytes) and not isinstance(self.fixture, bytes):
            raise ValueError(f"row {self.name!r}: a block is compared only in a fixture of bytes")
        if self.on & NATIVE and (self.via_cmd or self.helper or self.desktop):
            raise ValueError(f"row {self.name!r}: a Windows launch on a row that runs natively")

    def lay(self, scratch):
        lay_fixture(scratch, self.fixture)

    def verify(self, case, scratch, result):
        check_outcome(case, result)
        if self.stdout_pattern is not None:
            case.assertRegex(result.stdout, self.stdout_pattern)
        if isinstance(self.after_banner, str):
            case.assertEqual(after_banner(case, result.text()), self.after_banner)
        elif isinstance(self.after_banner, tuple):
            case.assertRegex(after_banner(case, result.text()),
                             "^" + expected_pattern(self.after_banner) + r"\Z")
        if isinstance(self.fixture, bytes):
            expected = (self.fixture if self.written is KEEP
                        else patched(self.fixture, self.written))
            case.assertEqual(scratch.read(), expected)


@dataclasses.dataclass
class Answered(Row):
    """A row whose answers are bytes given whole."""
    answers: bytes = b""
    after_banner: Text = None
    written: Written = KEEP


@dataclasses.dataclass
class Piped(Answered):
    """The answers piped in at once, or, with `answers_file`, left as the
    file "answers" and read from there; with `reader_gone`, standard
    output a pipe whose reader is gone before the program starts."""
    _: dataclasses.KW_ONLY
    answers_file: bool = False
    reader_gone: bool = False

    def feed(self, case, scratch):
        launch = self.launch(scratch)
        stdout = subprocess.PIPE
        if self.reader_gone:
            reader, stdout = os.pipe()
            os.close(reader)
        if self.answers_file:
            scratch.write(self.answers, "answers")
        if self.answers_file and self.via_cmd:
            # The command prompt reads an answers file itself, through "<".
            launch = dataclasses.replace(launch, args=launch.args + ("<", "answers"))
            process = start(scratch.path, launch, stdin=subprocess.DEVNULL, stdout=stdout)
            answers = None
        elif self.answers_file:
            with open(scratch.file("answers"), "rb") as answers_file:
                process = start(scratch.path, launch, stdin=answers_file, stdout=stdout)
            answers = None
        else:
            process = start(scratch.path, launch, stdin=subprocess.PIPE, stdout=stdout)
            answers = self.answers
        if self.reader_gone:
            os.close(stdout)
        return observe(process, answers)


@dataclasses.dataclass
class Driven(Answered):
    """Fed by `drive(case, scratch, row) -> Result`, the row's own way."""
    _: dataclasses.KW_ONLY
    drive: Callable[..., Result]

    def feed(self, case, scratch):
        return self.drive(case, scratch, self)


@dataclasses.dataclass
class Talk(Row):
    """A conversation: each of `steps`, a (prompt, typed) pair or
    WAITS_FOR_ENTER, typed once its prompt has come; on a pseudo-terminal
    with `terminal`, into input that does not block with `nonblocking`."""
    _: dataclasses.KW_ONLY
    steps: list
    after_banner: Text = None
    written: Written = KEEP
    terminal: bool = False
    nonblocking: bool = False

    def feed(self, case, scratch):
        with Conversation(scratch.path, self.launch(scratch), self.terminal,
                          nonblocking=self.nonblocking) as user:
            for step in self.steps:
                if step is WAITS_FOR_ENTER:
                    user.waits_for_enter()
                else:
                    user.answer(*step)
            return user.finish()


def piped(name, stored, answers=None, *, then=WRITTEN, at_start="", at_end="", at_timeout="",
          **options):
    """A piped row that gives the settings `stored`: typed as a user types
    them, or as `answers` spell them; its text (`then` what the update
    says, at_* the retry messages, as Stored.exchanges takes them) and its
    block."""
    text = stored.text(then, at_start=at_start, at_end=at_end, at_timeout=at_timeout)
    answers = stored.typed() if answers is None else answers
    return Piped(name, answers, text, stored.block(), **options)


def lay_fixture(scratch, fixture):
    if callable(fixture):
        fixture(scratch.target)
    elif fixture is not None:
        scratch.write(fixture)


def check_outcome(case, result):
    """What every run must show: exit status 0 and nothing on standard error."""
    case.assertEqual(result.status, 0, result.stdout[-2000:])
    case.assertEqual(result.stderr, b"")


def after_banner(case, text):
    """Returns the text after the banner's two lines, once they are right."""
    banner, _, rest = text.partition("\n")
    address, _, rest = rest.partition("\n")
    case.assertRegex(banner, r"^vexaset \d+\.\d+\.\d+\b.*\"vexa\.sys\"")
    case.assertRegex(address, r"^https://\S+$")
    return rest
