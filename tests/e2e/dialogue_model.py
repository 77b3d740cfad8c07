"""A model of vexaset's dialogue, written from its manual page alone and
sharing nothing with the program or the rest of the tables: for any bytes
on standard input it predicts the console text after the banner and the
block the program writes, or that it writes none.

    text, block = predict(answers, windows=False)

`text` has plain line ends; `block` is the 16 bytes, or None when the
input ends before the last answer and the file must stay as it was."""

import struct

# What the tables take from here, through kit.py.
__all__ = ["predict"]

ASK_FRAME = "Enable timeframe (y/n) [n]: "
ASK_START = "\nEnter start time (hh:mm:ss) : "
ASK_END = "\nEnter end time (hh:mm:ss) : "
ASK_TIMEOUT = "\nEnter default timeout in seconds : "
BAD_TIME = "Invalid time, try again : "
BAD_TIMEOUT = "Invalid timeout, try again : "
INPUT_ENDED = '\nInput ended, "vexa.sys" was not changed.\n'
UPDATE = "Opening vexa.sys\nWriting...\nOK\nClosing vexa.sys\n"

BYTE_ORDER_MARK = b"\xef\xbb\xbf"
# White space that may stand before a number, and the blanks that may
# follow the timeout on its line.
WHITE_SPACE = b" \t\n\v\f\r"
BLANKS = b" \t\v\f\r"
LARGEST_NUMBER = 2**32 - 1
LARGEST_TIMEOUT = 65535


def is_digit(byte):
    return byte is not None and ord("0") <= byte <= ord("9")


class Ended(Exception):
    """Standard input ended before the last answer."""


class Input:
    """Standard input as the program reads it, a byte at a time."""

    def __init__(self, answers, windows):
        if windows:
            # Text mode: Ctrl+Z ends the input, CR LF is one line break.
            answers = answers.split(b"\x1a")[0].replace(b"\r\n", b"\n")
        self.bytes, self.at = answers, 0

    def peek(self):
        """The next byte, or None at the end."""
        return self.bytes[self.at] if self.at < len(self.bytes) else None

    def take(self):
        byte = self.peek()
        if byte is not None:
            self.at += 1
        return byte

    def skip(self, allowed):
        while self.peek() is not None and self.peek() in allowed:
            self.at += 1

    def drop_line(self):
        """The rest of the line, its line break included."""
        while self.take() not in (None, ord("\n")):
            pass

    def number(self):
        """White space, then decimal digits, saturating: the value; None
        when no digit stands there (it stays unread); Ended at the end."""
        self.skip(WHITE_SPACE)
        if self.peek() is None:
            raise Ended
        if not is_digit(self.peek()):
            return None
        value = 0
        while is_digit(self.peek()):
            value = min(value * 10 + self.take() - ord("0"), LARGEST_NUMBER)
        return value


class Dialogue:
    def __init__(self, answers, windows):
        self.input = Input(answers, windows)
        self.text = ""

    def say(self, text):
        self.text += text

    def frame_enabled(self):
        self.say(ASK_FRAME)
        if self.input.bytes.startswith(BYTE_ORDER_MARK):
            self.input.at = len(BYTE_ORDER_MARK)
        answer = self.input.take()
        if answer is None:
            raise Ended
        if answer == ord("\n"):
            return False
        self.input.drop_line()
        return answer in b"yY"

    def entry(self, fields):
        """One entry: hours, then :minutes, then :seconds, each stored as
        given. False when it does not begin with a number."""
        hours = self.input.number()
        if hours is None:
            self.input.drop_line()
            return False
        fields[0] = hours
        for place in (1, 2):
            if self.input.peek() != ord(":"):
                break
            self.input.take()
            try:
                value = self.input.number()
            except Ended:
                break  # the end shows at the next read
            if value is None:
                break
            fields[place] = value
        return True

    def time(self, prompt):
        self.say(prompt)
        fields = [0, 0, 0]
        while True:
            if self.entry(fields) and fields[0] <= 23 and fields[1] <= 59 and fields[2] <= 59:
                seconds = fields[0] * 3600 + fields[1] * 60 + fields[2]
                self.say(f"; Time={seconds:X}\n")
                return seconds
            self.say(BAD_TIME)

    def frame(self):
        while True:
            start, end = self.time(ASK_START), self.time(ASK_END)
            if start < end:
                return start, end
            self.say(f"Time invalid, starting time ({start}) must be less than the ending"
                     f" time ({end})...\n")

    def timeout(self):
        self.say(ASK_TIMEOUT)
        while True:
            value = self.input.number()
            if value is not None:
                self.input.skip(BLANKS)
                if self.input.peek() in (None, ord("\n")):
                    self.input.take()
                    if value <= LARGEST_TIMEOUT:
                        return value
                    self.say(BAD_TIMEOUT)
                    continue
            self.input.drop_line()
            self.say(BAD_TIMEOUT)

    def run(self):
        enabled = self.frame_enabled()
        self.say(f"; Timeframe={int(enabled)}\n")
        start, end = self.frame() if enabled else (0, 0)
        timeout = self.timeout()
        self.say(f"; Timer={timeout}\n" + UPDATE)
        return struct.pack("<HBII5x", timeout, int(enabled), start, end)


def predict(answers, windows=False):
    """(text, block) for the bytes `answers`; block None: nothing written."""
    dialogue = Dialogue(answers, windows)
    try:
        block = dialogue.run()
    except Ended:
        return dialogue.text + INPUT_ENDED, None
    return dialogue.text, block
