"""The command line, the questions and the answers they take."""

from rows import Piped, Talk
from runner import Table
from settings import NATIVE, WINDOWS
from target import block
from transcript import (ASK_END, ASK_START, BAD_TIME, BAD_TIMEOUT, BOM, FRAME_OFF_FIVE,
                        FRAME_ONE_TO_TWO, FRAME_STEPS, HELP, HOLD, OFF_FIVE, Run,
                        ONE_TO_TWO, WRITTEN, clock, frame_answer, frame_off, frame_on, hms,
                        refused_pair, time_answer, timeout_answer)


class CommandLine(Table):
    ROWS = [Piped(f"help switch {args}", FRAME_ONE_TO_TWO, HELP, args=args)
            for args in (("/?",), ("-?",), ("/?x",), ("-?help",), ("abc", "-?"), ("-?", "/h"))]
    ROWS += [Piped(f"ignored {args}", *OFF_FIVE.as_row(), args=args)
             for args in (("?",), ("/h",), ("-help",), ("/",), ("-",), ("",), ("x", "y z"))]


def text_ends_with(tail):
    """For a run whose text has more before it than the banner."""
    def check(case, scratch, result):
        case.assertTrue(result.text().endswith(tail), result.text())
    return check


# An answers file as Notepad saves it: a byte-order mark, CR LF line ends.
EIGHT_TO_HALF_FIVE = Run(300, hms(8, 0, 0), hms(17, 30, 0))
SAVED_BY_NOTEPAD = BOM + EIGHT_TO_HALF_FIVE.typed().replace(b"\n", b"\r\n")


def start_after_end(start, end):
    return Piped(f"start {start} not before end {end}",
                 ("y\n" + clock(start) + clock(end) + "00:00:01\n00:00:02\n4\n").encode(),
                 frame_answer(True) + time_answer(ASK_START, start) + time_answer(ASK_END, end)
                 + refused_pair(start, end) + time_answer(ASK_START, 1) + time_answer(ASK_END, 2)
                 + timeout_answer(4) + WRITTEN,
                 block(4, 1, 2))


class Dialogue(Table):
    ROWS = [
        Piped("enter alone keeps the frame off", *OFF_FIVE.as_row()),
        Piped("frame from one to two", *ONE_TO_TWO.as_row()),
        Piped("upper case Y", b"Y\n00:00:00\n23:59:59\n0\n",
              frame_on(0, hms(23, 59, 59), 0), block(0, 0, hms(23, 59, 59))),
        Piped("rest of the answer line is dropped", b"yes please\n00:02:05\n01:00:00\n7\n",
              frame_on(125, 3600, 7), block(7, 125, 3600)),
        *[Piped(f"{answer!r} is off", answer + b"\n1\n", frame_off(1), block(1))
          for answer in (b"n", b"N", b"x", b" y")],
        Piped("both times on one line", b"y\n01:00:00 02:00:00\n9\n",
              frame_on(3600, 7200, 9), block(9, 3600, 7200)),
        Piped("every answer after the first on one line", b"y\n01:00:00 02:00:00 30\n",
              frame_on(3600, 7200, 30), block(30, 3600, 7200)),
        Piped("partial entries", b"y\n7\n7:30\n1\n",
              frame_on(hms(7, 0, 0), hms(7, 30, 0), 1), block(1, hms(7, 0, 0), hms(7, 30, 0))),
        Piped("fields are kept across attempts", b"y\n12:75:00\n13\n13:15:00\n14\n2\n",
              frame_on(hms(13, 15, 0), hms(14, 0, 0), 2, at_start=BAD_TIME * 2),
              block(2, hms(13, 15, 0), hms(14, 0, 0))),
        *[Piped(f"time {entry!r} asked again", b"y\n" + entry + b"\n01:00:00\n02:00:00\n3\n",
                frame_on(3600, 7200, 3, at_start=BAD_TIME), block(3, 3600, 7200))
          for entry in (b"24:00:00", b"12:60:00", b"12:00:60", b"junk", b"-1:00:00")],
        start_after_end(hms(1, 0, 0), hms(1, 0, 0)),
        start_after_end(hms(22, 0, 0), hms(6, 0, 0)),
        Piped("byte-order mark of a saved answers file", SAVED_BY_NOTEPAD,
              EIGHT_TO_HALF_FIVE.text(), EIGHT_TO_HALF_FIVE.block()),
        Piped("byte-order mark before Enter", BOM + FRAME_OFF_FIVE, frame_off(5), block(5)),
        Piped("only the start of a mark is an answer", BOM[:2] + b"y\n5\n", frame_off(5), block(5)),
        Piped("answers file through the command prompt", SAVED_BY_NOTEPAD,
              written=EIGHT_TO_HALF_FIVE.block(), answers_file=True, via_cmd=True,
              check=text_ends_with(EIGHT_TO_HALF_FIVE.text()), on=WINDOWS),
    ]


class Timeout(Table):
    """The timeout is one number from 0 to 65535 with nothing but blanks
    after it on its line."""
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
        # The blanks that may stand after it are those skipped before it.
        *[(f"{name} before", blank + b"30\n", 30) for name, blank in (("\\f", b"\f"),
                                                                      ("\\v", b"\v"))],
        *[(f"{name} after", b"30" + blank + b"\n", 30) for name, blank in (("\\f", b"\f"),
                                                                           ("\\v", b"\v"))],
    ]
    ROWS = ([Piped(f"refused {entry!r}", b"\n" + entry + b"\n8\n",
                   frame_off(8, at_timeout=BAD_TIMEOUT), block(8)) for entry in REFUSED]
            + [Piped(f"accepted: {name}", b"\n" + entry, frame_off(timeout), block(timeout))
               for name, entry, timeout in ACCEPTED])


class Prompts(Table):
    """Each answer is typed only once its prompt has arrived."""
    ROWS = [
        Talk("over a pipe", steps=FRAME_STEPS, written=ONE_TO_TWO.block()),
        Talk("on a terminal", steps=FRAME_STEPS, terminal=True, written=ONE_TO_TWO.block(),
              on=NATIVE),
        # Started from a terminal, the console is this program's alone, as
        # after a double-click: it waits for Enter.
        Talk("on a console of its own", steps=FRAME_STEPS + [(HOLD, b"\n")], terminal=True,
              written=ONE_TO_TWO.block(), on=WINDOWS),
    ]
