"""The console text: the pieces the dialogue and the update print (whole
runs are built from a Stored value, stored.py), and the system error line
as the platform words it."""

import os
import re
import subprocess
import sys

from run_settings import SETTINGS, on_windows

# What the tables take from here, through kit.py.
__all__ = ["ASK_END", "ASK_FRAME", "ASK_START", "ASK_TIMEOUT", "BAD_TIME", "BAD_TIMEOUT", "BOM",
           "CLOSING", "ErrorLine", "HELP", "HOLD", "INPUT_ENDED", "OPENING", "OPEN_FAILED",
           "SEEK_FAILED", "WRITE_FAILED", "WRITING", "WRITTEN", "clock", "expected_pattern",
           "frame_answer", "hms", "normalise", "refused_pair", "system_text", "time_answer",
           "timeout_answer"]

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


# The echo line of each accepted answer.
def frame_echo(on):
    return f"; Timeframe={1 if on else 0}\n"


def time_echo(seconds):
    return f"; Time={seconds:X}\n"


def timeout_echo(timeout):
    return f"; Timer={timeout}\n"


def frame_answer(on):
    return ASK_FRAME + frame_echo(on)


def time_answer(prompt, seconds, retries=""):
    return prompt + retries + time_echo(seconds)


def timeout_answer(timeout, retries=""):
    return ASK_TIMEOUT + retries + timeout_echo(timeout)


def refused_pair(start, end):
    return (f"Time invalid, starting time ({start}) must be less than the"
            f" ending time ({end})...\n")


def hms(h, m, s):
    return h * 3600 + m * 60 + s


def hhmmss(seconds):
    """A time of day as hh:mm:ss."""
    return f"{seconds // 3600:02}:{seconds // 60 % 60:02}:{seconds % 60:02}"


def clock(seconds):
    """A time of day as the user types it, hh:mm:ss and Enter."""
    return hhmmss(seconds) + "\n"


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
