"""The standard streams the program is handed, and input that ends, fails,
does not block or does not end for a long while."""

import errno
import os
import re

from kit import (ANYWHERE, ASK_END, ASK_FRAME, ASK_START, ASK_TIMEOUT, BAD_TIME, BAD_TIMEOUT,
                 CLOSING, Conversation, Driven, piped, ErrorLine, FRAME_OFF_FIVE, FRAME_ONE_TO_TWO,
                 FRAME_STEPS, INPUT_ENDED, KEEP, NATIVE, OFF_FIVE, OFF_STEPS, ONE_TO_TWO, Piped,
                 Result, Stored, Table, Talk, WINDOWS, WITHOUT_DEV, WRITE_FAILED, closing, failing,
                 frame_answer, injected, observe, pattern, start, target_opened_at, time_answer,
                 traced)


def log_under_size_limit(case, scratch, row):
    """Standard output a file of the scratch folder, which the file-size
    limit also holds: the text is cut where the limit stands, and the tool
    goes on, not killed."""
    scratch.write(row.answers, "answers")
    with open(scratch.file("answers"), "rb") as answers, open(scratch.file("log"), "wb") as log:
        result = observe(start(scratch.path, row.launch(scratch), stdin=answers, stdout=log))
    return Result(result.status, scratch.read("log"), result.stderr, launch_step=result.launch_step)


class Streams(Table):
    """Started with its standard output closed or gone, or under a file-size
    limit: the program is not killed, and the target file gets the block and
    nothing else, or, where the limit would cut the block, nothing at all."""
    ROWS = [
        Piped("closed output", FRAME_ONE_TO_TWO, written=ONE_TO_TWO.block(),
              fixture=pattern(512), wrapper=closing([1]), on=NATIVE),
        Piped("closed unbuffered output", FRAME_ONE_TO_TWO, written=ONE_TO_TWO.block(),
              fixture=pattern(512), wrapper=closing([1]) + ["stdbuf", "-o0"], needs=("stdbuf",),
              on=NATIVE),
        Piped("vanished reader of the output", FRAME_ONE_TO_TWO, written=ONE_TO_TWO.block(),
              reader_gone=True, on=NATIVE),
        Piped("file-size limit is a failed write", FRAME_OFF_FIVE,
              (OFF_FIVE.text(then=""), WRITE_FAILED, ErrorLine(errno.EFBIG, None), CLOSING),
              fixture=pattern(100), wrapper=["prlimit", "--fsize=500"], needs=("prlimit",),
              on=NATIVE),
        # Forty refused timeouts make over a kilobyte of text.
        Driven("a log that the file-size limit cuts", b"\n" + b"x\n" * 40 + b"5\n",
               written=OFF_FIVE.block(), wrapper=["prlimit", "--fsize=512"],
               drive=log_under_size_limit,
               check=lambda case, scratch, result: case.assertEqual(len(result.stdout), 512),
               needs=("prlimit",), on=NATIVE),
    ]


def target_above_standard(case, scratch, _):
    """The trace shows "vexa.sys" opened on a descriptor above 2."""
    fd = target_opened_at(case, scratch.read("calls").decode("latin-1"))
    case.assertGreater(fd, 2)


def target_not_opened(case, scratch, _):
    case.assertNotIn(b'"vexa.sys"', scratch.read("calls"))


def opens(log, path, flags):
    """The descriptors that a trace shows `path` opened on with `flags`
    (a 32-bit program's opens add O_LARGEFILE, in any place)."""
    return [int(fd) for name, shown, fd in re.findall(r'openat\(AT_FDCWD, "([^"]*)", ([A-Z_|]+)\)'
                                                      r" = (\d+)\n", log)
            if name == path and set(shown.split("|")) - {"O_LARGEFILE"} == set(flags)]


def filled_in_place(fds, with_dev):
    """The trace shows each closed descriptor of `fds` given /dev/null, or,
    without /dev, the root folder, which reads and writes nothing; the root
    folder only then."""
    null, root = ("/dev/null", ["O_RDWR"]), ("/", ["O_RDONLY", "O_DIRECTORY"])

    def check(case, scratch, _):
        log = scratch.read("calls").decode("latin-1")
        for fd in fds:
            case.assertIn(int(fd), opens(log, *(null if with_dev else root)), log)
        if with_dev:
            case.assertEqual(opens(log, *root), [], log)
    return check


def without_standard(missing, name, **launch):
    """The frame from one to two, the standard streams `missing` ("0" input,
    "1" output, "2" error) missing: without input nothing is asked of the
    file; without output no text shows; the file gets the block or nothing."""
    reads, writes = "0" not in missing, "1" not in missing
    text = {(True, True): ONE_TO_TWO.text(), (False, True): ASK_FRAME + INPUT_ENDED}
    return Piped(name, FRAME_ONE_TO_TWO, text.get((reads, writes)),
                 ONE_TO_TWO.block() if reads else KEEP, fixture=pattern(512), **launch)


def closed_standard(fds, with_dev):
    """The frame from one to two, the program started with the standard
    descriptors `fds` closed, and /dev there or not: whatever it opens in
    their place, the target file is never one of them."""
    def wrapper(scratch):
        around = traced(scratch.file("calls"), None, "openat,fcntl") + closing(fds)
        return around if with_dev else WITHOUT_DEV + around
    target = target_not_opened if "0" in fds else target_above_standard
    filled = filled_in_place(fds, with_dev)

    def check(case, scratch, result):
        filled(case, scratch, result)
        target(case, scratch, result)
    return without_standard(fds, f"{' and '.join(fds)} closed, "
                                 f"{'with' if with_dev else 'without'} /dev",
                            wrapper=wrapper, check=check,
                            needs=("strace",) if with_dev else ("strace", "mount-namespace"),
                            on=NATIVE)


def absent_standard(handles):
    """The same started from a Windows program with the standard handles
    `handles` absent: the C runtime never hands the target file their
    descriptors, so no text goes into it."""
    return without_standard(handles, f"{' and '.join(handles)} absent",
                            helper=("absent_handles", "".join(handles)),
                            stdout_pattern=rb"\A\Z" if "1" in handles else None, on=WINDOWS)


class StandardDescriptors(Table):
    """Whatever standard streams the program is handed, the target file gets
    the block and nothing else."""
    ROWS = [closed_standard(fds, with_dev) for with_dev in (True, False)
            for fds in (["0"], ["1"], ["2"], ["0", "1", "2"])]
    ROWS += [absent_standard(handles) for handles in (["0"], ["1"], ["2"], ["0", "1", "2"])]


def failed_read_mid_entry(case, scratch, row):
    """Feeds the first chunk of `row.answers`, which one read takes whole, up
    to the end time's "02:", then fails the next read of standard input and
    offers the rest, which no later read may take."""
    first, second = row.answers.split(b"|")
    fifo = scratch.file("answers")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    writer = os.open(fifo, os.O_WRONLY)
    os.set_blocking(reader, True)
    os.write(writer, first)
    try:
        with Conversation(scratch.path, row.launch(scratch), stdin=reader) as program:
            os.close(reader)
            program.expect(ASK_END, anywhere=True)
            try:
                os.write(writer, second)
            except BrokenPipeError:
                pass  # the failed read has already ended the run, as it should
            os.close(writer)
            writer = None
            return program.finish()
    finally:
        if writer is not None:
            os.close(writer)


class EndOfInput(Table):
    """Input that ends, or fails, before the last answer leaves the file."""
    ENDED = [
        (b"", ASK_FRAME),
        (b"\n", frame_answer(False) + ASK_TIMEOUT),
        (b"\n  \n", frame_answer(False) + ASK_TIMEOUT),
        (b"\nabc\n", frame_answer(False) + ASK_TIMEOUT + BAD_TIMEOUT),
        (b"\n30s", frame_answer(False) + ASK_TIMEOUT + BAD_TIMEOUT),
        (b"y", frame_answer(True) + ASK_START),
        (b"y\n01:00:00\n", frame_answer(True) + time_answer(ASK_START, 3600) + ASK_END),
        (b"y\n01:00:00\n25:00:00\n",
         frame_answer(True) + time_answer(ASK_START, 3600) + ASK_END + BAD_TIME),
        (b"y\n01:00:00\n02:00:00\n",
         frame_answer(True) + time_answer(ASK_START, 3600) + time_answer(ASK_END, 7200)
         + ASK_TIMEOUT),
        # An answers file saved as UTF-16 holds no answer the tool can take.
        (b"\xff\xfe" + "y\n5\n".encode("utf-16-le"),
         frame_answer(False) + ASK_TIMEOUT + BAD_TIMEOUT * 2),
    ]
    ROWS = [Piped(f"ends after {stdin!r}", stdin, asked + INPUT_ENDED) for stdin, asked in ENDED]
    ROWS += [
        Piped("a read fails at the first read", FRAME_ONE_TO_TWO, ASK_FRAME + INPUT_ENDED,
              answers_file=True, needs=("strace",), on=NATIVE,
              wrapper=lambda s: failing("read", errno.EIO, s.file("answers"))),
        Driven("a read fails in the middle of an entry", b"y\n01:00:00\n02:|30\n",
               frame_answer(True) + time_answer(ASK_START, 3600) + ASK_END + INPUT_ENDED,
               wrapper=lambda s: failing("read", errno.EIO, s.file("answers"), when=2),
               drive=failed_read_mid_entry, needs=("strace",), on=NATIVE),
    ]


# The calls that a wait for input is: poll, or as an architecture without
# it (aarch64) or with 64-bit times (i386) makes it.
WAITS = "poll,ppoll,ppoll_time64"


class NonBlockingInput(Table):
    """Input left not blocking by whatever started the program: each answer
    is typed only once the program waits for it, and is taken. A wait that
    a signal interrupts goes on; a wait that fails ends the input."""
    ROWS = [
        Talk("a pipe that does not block", steps=OFF_STEPS, nonblocking=True,
             after_banner=OFF_FIVE.text(),
             written=OFF_FIVE.block(), on=ANYWHERE),
        Talk("a terminal that does not block", steps=FRAME_STEPS, terminal=True,
             nonblocking=True, written=ONE_TO_TWO.block(), on=NATIVE),
        Talk("an interrupted wait", steps=OFF_STEPS, nonblocking=True,
             after_banner=OFF_FIVE.text(),
             written=OFF_FIVE.block(), wrapper=injected(WAITS, "error=EINTR", path=None),
             needs=("strace", "input-waits"), on=NATIVE),
        Talk("a wait that fails", steps=[], nonblocking=True, after_banner=ASK_FRAME + INPUT_ENDED,
             wrapper=injected(WAITS, "error=ENOMEM", path=None), needs=("strace",), on=NATIVE),
    ]


class LongInput(Table):
    """Megabytes on one line, at each question, in bounded memory: where the
    build allows it, the program may not grow its data past the limit."""
    SIZE = 8 << 20
    DIGITS, BLANKS, JUNK = b"9" * SIZE, b" " * SIZE, b"x" * SIZE
    ONE_TO_TWO_THREE, THREE = Stored(3, 3600, 7200), Stored(3)
    ROWS = [
        piped("junk answer to the frame", ONE_TO_TWO_THREE, b"y" + JUNK + b"\n1\n2\n3\n",
              limit_data=True),
        piped("digits as a time", ONE_TO_TWO_THREE, b"y\n" + DIGITS + b"\n1\n2\n3\n",
              at_start=BAD_TIME, limit_data=True),
        piped("blanks before a time", ONE_TO_TWO_THREE, b"y\n" + BLANKS + b"1\n2\n3\n",
              limit_data=True),
        piped("junk as the end time", ONE_TO_TWO_THREE, b"y\n1\n" + JUNK + b"\n2\n3\n",
              at_end=BAD_TIME, limit_data=True),
        piped("digits as the timeout", THREE, b"\n" + DIGITS + b"\n3\n", at_timeout=BAD_TIMEOUT,
              limit_data=True),
        piped("blanks before the timeout", THREE, b"\n" + BLANKS + b"3\n", limit_data=True),
        piped("blanks after the timeout", THREE, b"\n3" + BLANKS + b"\n", limit_data=True),
        piped("junk as the timeout", THREE, b"\n" + JUNK + b"\n3\n", at_timeout=BAD_TIMEOUT,
              limit_data=True),
    ]
