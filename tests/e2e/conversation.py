"""Talking to the program as a user does: each answer typed once its
prompt has come, natively once the program waits for it."""

import os
import pty
import select
import time
import tty

import capabilities
import processes
from launch import Result, last_step, start, stop, wait_until, without_tool_notes
from run_settings import SETTINGS, on_windows
from transcript import HOLD, screen_text

# What the tables take from here, through kit.py.
__all__ = ["Conversation", "WAITS_FOR_ENTER"]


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
        self.watched = capabilities.can_watch_input()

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
        return processes.program_waits_under(self.process.pid)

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
        return Result(status, self.seen, without_tool_notes(err), screen=self.screen(),
                      launch_step=last_step(self.process.launch_steps))


# A conversation's step: the program is shown to wait for Enter to close
# its window, and Enter is pressed.
WAITS_FOR_ENTER = object()
