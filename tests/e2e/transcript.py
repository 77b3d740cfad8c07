"""The console text: the shared pieces, whole transcripts built from them,
and the system error line as the platform words it."""

import os
import re
import subprocess
import sys

from settings import SETTINGS, on_windows
from target import block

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


def hhmmss(seconds):
    """A time of day as hh:mm:ss."""
    return f"{seconds // 3600:02}:{seconds // 60 % 60:02}:{seconds % 60:02}"


def clock(seconds):
    """A time of day as the user types it, hh:mm:ss and Enter."""
    return hhmmss(seconds) + "\n"


class Run:
    """A run whose answers are all taken at once: the time frame from `start`
    to `end` (seconds of the day; none: off) and the timeout. Gives both what
    is typed and what the console must show, so that the two never part."""

    def __init__(self, timeout, start=None, end=None):
        self.timeout, self.start, self.end = timeout, start, end

    def exchanges(self):
        """(prompt, line typed, echo line) of each question, in order."""
        timeout = (ASK_TIMEOUT, str(self.timeout), f"; Timer={self.timeout}\n")
        if self.start is None:
            return [(ASK_FRAME, "", "; Timeframe=0\n"), timeout]
        return [(ASK_FRAME, "y", "; Timeframe=1\n"),
                (ASK_START, hhmmss(self.start), f"; Time={self.start:X}\n"),
                (ASK_END, hhmmss(self.end), f"; Time={self.end:X}\n"), timeout]

    def typed(self):
        """The answers, one a line, as piped in or typed."""
        return "".join(line + "\n" for _, line, _ in self.exchanges()).encode()

    def steps(self):
        """The (prompt, typed) steps of a conversation."""
        return [(prompt, (line + "\n").encode()) for prompt, line, _ in self.exchanges()]

    def text(self, then=WRITTEN):
        """The console text after the banner, `then` what the update says."""
        return "".join(prompt + echo for prompt, _, echo in self.exchanges()) + then

    def echoed(self, then=WRITTEN):
        """The same on a console that echoes each line typed after its prompt."""
        return "".join(prompt + line + "\n" + echo
                       for prompt, line, echo in self.exchanges()) + then

    def block(self):
        """The 16 bytes it must write."""
        return block(self.timeout, self.start, self.end)

    def as_row(self, then=WRITTEN):
        """What a piped row of it gives: the answers, the text and the block."""
        return self.typed(), self.text(then), self.block()


# The two usual runs, and their answers whole.
ONE_TO_TWO = Run(30, 3600, 7200)
OFF_FIVE = Run(5)
FRAME_ONE_TO_TWO = ONE_TO_TWO.typed()
FRAME_OFF_FIVE = OFF_FIVE.typed()
FRAME_STEPS = ONE_TO_TWO.steps()
OFF_STEPS = OFF_FIVE.steps()


def normalise(raw):
    """Console text with the platform's line ends made plain."""
    return re.sub(r"\r+\n", "\n", raw.decode("latin-1"))


def screen_text(raw, encoding="latin-1"):
    """What a terminal shows of raw output: a Windows console on a terminal
    draws with cursor controls, and moves right over a blank."""
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1),
                  raw.decode(encoding, errors="replace"))
    return re.sub(r"\r+\n", "\n", re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text))


def system_text(code, env=None):
    """What this machine's C library says of `code` under the locale of
    `env`, as the bytes of that locale's characters."""
    script = ("import locale, os, sys\n"
              "try: locale.setlocale(locale.LC_ALL, '')\n"
              "except locale.Error: pass  # not installed: the C library stays in C\n"
              "sys.stdout.buffer.write(os.strerror(int(sys.argv[1]))"
              ".encode(locale.getpreferredencoding(), 'surrogateescape'))")
    # Python itself would move a "C" LC_CTYPE to UTF-8; the program does not.
    env = dict(env or os.environ, PYTHONCOERCECLOCALE="0", PYTHONUTF8="0")
    return subprocess.run([sys.executable, "-c", script, str(code)], env=env, check=True,
                          stdout=subprocess.PIPE, timeout=SETTINGS.timeout).stdout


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


# Text given as pieces: strings, and ErrorLines where the system's words go.
Pieces = tuple


def expected_pattern(pieces):
    """Pieces of text (strings and ErrorLines) as one pattern of the whole."""
    return "".join(p.pattern() if isinstance(p, ErrorLine) else re.escape(p) for p in pieces)
