"""The settings a block stores, as one value: from it a row takes what is
typed, what the dialogue shows, the block's bytes, a file holding them,
and each form vexaget shows them in, so that none of these can part from
the others. A stored field more touches this class and the modules that
README.md's recipe names."""

import dataclasses
import json
from typing import Optional

from target import block, patched, pattern
from transcript import (ASK_END, ASK_FRAME, ASK_START, ASK_TIMEOUT, WRITTEN, frame_echo, hhmmss,
                        time_echo, timeout_echo)

# What the tables take from here, through kit.py.
__all__ = ["FRAME_OFF_FILE", "FRAME_OFF_FIVE", "FRAME_ONE_TO_TWO", "FRAME_ONE_TO_TWO_FILE",
           "FRAME_STEPS", "OFF_FIVE", "OFF_STEPS", "ONE_TO_TWO", "Stored", "as_json"]


@dataclasses.dataclass(frozen=True)
class Stored:
    """The timeout, and the time frame from `start` to `end` (seconds of
    the day) or none."""
    timeout: int
    start: Optional[int] = None
    end: Optional[int] = None

    @property
    def frame_on(self):
        return self.start is not None

    # What vexaset is given and shows.

    def exchanges(self, at_start="", at_end="", at_timeout=""):
        """(prompt, line typed, retry messages, echo line) of each question,
        in order; at_* are the retry messages printed after that question's
        prompt, before its answer was accepted."""
        frame = (ASK_FRAME, "y" if self.frame_on else "", "", frame_echo(self.frame_on))
        timeout = (ASK_TIMEOUT, str(self.timeout), at_timeout, timeout_echo(self.timeout))
        if not self.frame_on:
            return [frame, timeout]
        return [frame, (ASK_START, hhmmss(self.start), at_start, time_echo(self.start)),
                (ASK_END, hhmmss(self.end), at_end, time_echo(self.end)), timeout]

    def typed(self):
        """The answers, one a line, as piped in or typed: Enter alone for
        a frame that is off."""
        return "".join(line + "\n" for _, line, _, _ in self.exchanges()).encode()

    def steps(self):
        """The (prompt, typed) steps of a conversation."""
        return [(prompt, (line + "\n").encode()) for prompt, line, _, _ in self.exchanges()]

    def text(self, then=WRITTEN, **retries):
        """The console text after the banner, `then` what the update says;
        `retries` as exchanges() takes them."""
        return "".join(prompt + retry + echo
                       for prompt, _, retry, echo in self.exchanges(**retries)) + then

    def echoed(self, then=WRITTEN):
        """The same on a console that echoes each line typed after its prompt."""
        return "".join(prompt + line + "\n" + echo
                       for prompt, line, _, echo in self.exchanges()) + then

    def block(self):
        """The 16 bytes vexaset writes."""
        return block(self.timeout, self.start, self.end)

    def file(self, around=None):
        """A file whose block this is: `around` (600 patterned bytes by
        default) with the block at its place."""
        return patched(pattern(600) if around is None else around, self.block())

    def as_row(self, then=WRITTEN):
        """What a piped row of it gives: the answers, the text and the block."""
        return self.typed(), self.text(then), self.block()

    # What vexaget shows of a file that holds it.

    def words(self):
        frame = (f"on, {hhmmss(self.start)} to {hhmmss(self.end)}" if self.frame_on
                 else "off")
        unit = "second" if self.timeout == 1 else "seconds"
        return f"time frame: {frame}\ntimeout: {self.timeout} {unit}\n"

    def answers(self):
        """The answers of --answers: n or y, spelt out."""
        frame = f"y\n{hhmmss(self.start)}\n{hhmmss(self.end)}\n" if self.frame_on else "n\n"
        return frame + f"{self.timeout}\n"

    def json(self, name):
        """The object of --json for the file `name`."""
        start, end = self.start or 0, self.end or 0
        return {"file": name, "valid": True, "timeframe": self.frame_on,
                "start": hhmmss(start), "start_seconds": start,
                "end": hhmmss(end), "end_seconds": end, "timeout": self.timeout}


def as_json(*objects):
    """The one line of vexaget's JSON array, as it spells it: no blanks,
    every character outside printable ASCII escaped."""
    return json.dumps(list(objects), separators=(",", ":")) + "\n"


# The two usual settings, and their answers whole.
ONE_TO_TWO = Stored(30, 3600, 7200)
OFF_FIVE = Stored(5)
FRAME_ONE_TO_TWO = ONE_TO_TWO.typed()
FRAME_OFF_FIVE = OFF_FIVE.typed()
FRAME_STEPS = ONE_TO_TWO.steps()
OFF_STEPS = OFF_FIVE.steps()
# Files that hold them: 600 bytes each, of two patterns.
FRAME_ONE_TO_TWO_FILE = ONE_TO_TWO.file()
FRAME_OFF_FILE = OFF_FIVE.file(pattern(600, seed=3))
