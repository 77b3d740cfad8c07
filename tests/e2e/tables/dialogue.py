"""vexaset: its command line, the questions and the answers they take."""

from kit import (ASK_END, ASK_START, BAD_TIME, BAD_TIMEOUT, BOM, FRAME_OFF_FIVE, FRAME_ONE_TO_TWO,
                 FRAME_STEPS, HELP, HOLD, NATIVE, OFF_FIVE, ONE_TO_TWO, Piped, Stored, Table, Talk,
                 WINDOWS, WRITTEN, clock, frame_answer, hms, piped, refused_pair, time_answer,
                 timeout_answer)


class CommandLine(Table):
    ROWS = [Piped(f"help switch {args}", FRAME_ONE_TO_TWO, HELP, args=args)
            for args in (("/?",), ("-?",), ("/?x",), ("-?help",), ("abc", "-?"), ("-?", "/h"))]
    ROWS += [piped(f"ignored {args}", OFF_FIVE, args=args)
             for args in (("?",), ("/h",), ("-help",), ("/",), ("-",), ("",), ("x", "y z"))]


def text_ends_with(tail):
    """For a run whose text has more before it than the banner."""
    def check(case, scratch, result):
        case.assertTrue(result.text().endswith(tail), result.text())
    return check


# An answers file as Notepad saves it: a byte-order mark, CR LF line ends.
EIGHT_TO_HALF_FIVE = Stored(300, hms(8, 0, 0), hms(17, 30, 0))
SAVED_BY_NOTEPAD = BOM + EIGHT_TO_HALF_FIVE.typed().replace(b"\n", b"\r\n")


def start_after_end(start, end):
    return Piped(f"start {start} not before end {end}",
                 ("y\n" + clock(start) + clock(end) + "00:00:01\n00:00:02\n4\n").encode(),
                 frame_answer(True) + time_answer(ASK_START, start) + time_answer(ASK_END, end)
                 + refused_pair(start, end) + time_answer(ASK_START, 1) + time_answer(ASK_END, 2)
                 + timeout_answer(4) + WRITTEN,
                 Stored(4, 1, 2).block())


LAST_SECOND = hms(23, 59, 59)


class Dialogue(Table):
    ROWS = [
        piped("enter alone keeps the frame off", OFF_FIVE),
        piped("frame from one to two", ONE_TO_TWO),
        piped("upper case Y", Stored(0, 0, LAST_SECOND), b"Y\n00:00:00\n23:59:59\n0\n"),
        piped("rest of the answer line is dropped", Stored(7, 125, 3600),
              b"yes please\n00:02:05\n01:00:00\n7\n"),
        *[piped(f"{answer!r} is off", Stored(1), answer + b"\n1\n")
          for answer in (b"n", b"N", b"x", b" y")],
        piped("both times on one line", Stored(9, 3600, 7200), b"y\n01:00:00 02:00:00\n9\n"),
        piped("every answer after the first on one line", ONE_TO_TWO,
              b"y\n01:00:00 02:00:00 30\n"),
        piped("partial entries", Stored(1, hms(7, 0, 0), hms(7, 30, 0)), b"y\n7\n7:30\n1\n"),
        piped("fields are kept across attempts", Stored(2, hms(13, 15, 0), hms(14, 0, 0)),
              b"y\n12:75:00\n13\n13:15:00\n14\n2\n", at_start=BAD_TIME * 2),
        *[piped(f"time {entry!r} asked again", Stored(3, 3600, 7200),
                b"y\n" + entry + b"\n01:00:00\n02:00:00\n3\n", at_start=BAD_TIME)
          for entry in (b"24:00:00", b"12:60:00", b"12:00:60", b"junk", b"-1:00:00")],
        start_after_end(hms(1, 0, 0), hms(1, 0, 0)),
        start_after_end(hms(22, 0, 0), hms(6, 0, 0)),
        piped("byte-order mark of a saved answers file", EIGHT_TO_HALF_FIVE, SAVED_BY_NOTEPAD),
        piped("byte-order mark before Enter", OFF_FIVE, BOM + FRAME_OFF_FIVE),
        piped("only the start of a mark is an answer", OFF_FIVE, BOM[:2] + b"y\n5\n"),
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
    ROWS = ([piped(f"refused {entry!r}", Stored(8), b"\n" + entry + b"\n8\n",
                   at_timeout=BAD_TIMEOUT) for entry in REFUSED]
            + [piped(f"accepted: {name}", Stored(timeout), b"\n" + entry)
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
