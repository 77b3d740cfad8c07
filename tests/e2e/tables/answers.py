"""The command line, the questions and the answers they take."""

from harness import Row, Table
from settings import NATIVE, WINDOWS
from target import block
from transcript import (ASK_END, ASK_FRAME, ASK_START, ASK_TIMEOUT, BAD_TIME, BAD_TIMEOUT, BOM,
                        FRAME_OFF_FIVE, FRAME_ONE_TO_TWO, HELP, HOLD, WRITTEN, clock,
                        frame_answer, frame_off, frame_on, hms, refused_pair, time_answer,
                        timeout_answer)


class CommandLine(Table):
    ROWS = [Row(f"help switch {args}", FRAME_ONE_TO_TWO, HELP, args=args)
            for args in (("/?",), ("-?",), ("/?x",), ("-?help",), ("abc", "-?"), ("-?", "/h"))]
    ROWS += [Row(f"ignored {args}", FRAME_OFF_FIVE, frame_off(5), block(5), args=args)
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
        Row("enter alone keeps the frame off", FRAME_OFF_FIVE, frame_off(5), block(5)),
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
        Row("every answer after the first on one line", b"y\n01:00:00 02:00:00 30\n",
            frame_on(3600, 7200, 30), block(30, 3600, 7200)),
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
        Row("byte-order mark before Enter", BOM + FRAME_OFF_FIVE, frame_off(5), block(5)),
        Row("only the start of a mark is an answer", BOM[:2] + b"y\n5\n", frame_off(5), block(5)),
        Row("answers file through the command prompt", BOM + b"y\r\n08:00:00\r\n17:30:00\r\n300\r\n",
            written=block(300, hms(8, 0, 0), hms(17, 30, 0)), answers_file=True, via_cmd=True,
            check=text_ends_with(frame_on(hms(8, 0, 0), hms(17, 30, 0), 300)), on=WINDOWS),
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
    ROWS = ([Row(f"refused {entry!r}", b"\n" + entry + b"\n8\n",
                 frame_off(8, at_timeout=BAD_TIMEOUT), block(8)) for entry in REFUSED]
            + [Row(f"accepted: {name}", b"\n" + entry, frame_off(timeout), block(timeout))
               for name, entry, timeout in ACCEPTED])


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
