"""The rows of vexaset's tables, one shape per way of feeding the program:
its answers piped in or read from a file (Piped), typed in a conversation
(Talk), or fed by a function of the row's own (Driven). Each runs in a
scratch folder on its fixture, and then its exit status, standard error,
console text after the banner and target file are checked."""

import dataclasses
import os
import subprocess
import tempfile
from typing import Callable, Optional, Union

from conversation import WAITS_FOR_ENTER, Conversation
from launch import Launch, Result, observe, start
from settings import ANYWHERE, NATIVE
from target import FIXTURE, patched
from transcript import Pieces, expected_pattern
from wrappers import check_injected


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
class Row(Launch):
    """What every row of vexaset's has: how the program is started (Launch),
    its fixture, and what it must give. The shapes below add how it is fed
    (`feed`) and what it must show after the banner and leave in the file."""
    name: str
    _: dataclasses.KW_ONLY
    fixture: Fixture = FIXTURE
    # A pattern that standard output, as bytes, must match.
    stdout_pattern: Optional[bytes] = None
    on: frozenset = ANYWHERE
    check: Check = None

    def __post_init__(self):
        if isinstance(self.written, bytes) and not isinstance(self.fixture, bytes):
            raise ValueError(f"row {self.name!r}: a block is compared only in a fixture of bytes")
        if self.on & NATIVE and (self.via_cmd or self.helper or self.desktop):
            raise ValueError(f"row {self.name!r}: a Windows launch on a row that runs natively")

    def launch(self, scratch):
        """How the row starts the program, its wrapper made for `scratch`."""
        launch = Launch(**{field.name: getattr(self, field.name)
                           for field in dataclasses.fields(Launch)})
        if callable(launch.wrapper):
            launch.wrapper = launch.wrapper(scratch)
        return launch

    def feed(self, case, scratch) -> Result:
        raise NotImplementedError

    def run(self, case, scratch):
        lay_fixture(scratch, self.fixture)
        result = self.feed(case, scratch)
        check_outcome(case, result)
        check_injected(case, scratch, self.launch(scratch).wrapper)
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
        if self.check:
            self.check(case, scratch, result)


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
