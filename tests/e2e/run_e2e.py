#!/usr/bin/env python3
"""End-to-end table for vexaset: runs the built program in a scratch folder
and checks its console text, its exit status and every byte of "vexa.sys".

    run_e2e.py --program PATH [--launcher CMD] [--windows] [Group ...]

--launcher starts the program through another command (an emulator);
--windows expects the Windows system's error codes and allows its texts.
"""

import argparse
import atexit
import errno
import os
import re
import select
import shlex
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = ""
LAUNCHER = []
WINDOWS = False
TIMEOUT = 60
DATA_LIMIT = None
SHARED_COMMAND = None
NEW_CONSOLE_USER = ""
FIRST_DISPLAY = "90"

ASK_FRAME = "Enable timeframe (y/n) [n]: "
ASK_START = "\nEnter start time (hh:mm:ss) : "
ASK_END = "\nEnter end time (hh:mm:ss) : "
ASK_TIMEOUT = "\nEnter default timeout in seconds : "
BAD_TIME = "Invalid time, try again : "
BAD_TIMEOUT = "Invalid timeout, try again : "
WRITTEN = "Opening vexa.sys\nWriting...\nOK\nClosing vexa.sys\n"
INPUT_ENDED = "\nInput ended, \"vexa.sys\" was not changed.\n"
HELP = "\nSet's some values in \"vexa.sys\".\n\n"
BOM = b"\xef\xbb\xbf"
HOLD = "\nPress Enter to close this window."


def block(timeout, start=None, end=None):
    """The 16 bytes the tool must write; start and end given: frame on."""
    on = start is not None
    return struct.pack("<HBII5x", timeout, 1 if on else 0, start or 0, end or 0)


def hms(h, m, s):
    return h * 3600 + m * 60 + s


def clock(seconds):
    """A time of day as the user types it, hh:mm:ss and Enter."""
    return f"{seconds // 3600:02}:{seconds // 60 % 60:02}:{seconds % 60:02}\n"


# The console text of a whole run; at_* are the retry messages printed
# after that question's prompt, before its answer was accepted.
def frame_off(timeout, at_timeout=""):
    return (ASK_FRAME + "; Timeframe=0\n"
            + ASK_TIMEOUT + at_timeout + f"; Timer={timeout}\n" + WRITTEN)


def frame_on(start, end, timeout, at_start="", at_end="", at_timeout=""):
    return (ASK_FRAME + "; Timeframe=1\n"
            + ASK_START + at_start + f"; Time={start:X}\n"
            + ASK_END + at_end + f"; Time={end:X}\n"
            + ASK_TIMEOUT + at_timeout + f"; Timer={timeout}\n" + WRITTEN)


def pattern(size, seed=7):
    return bytes((i * 31 + seed) & 0xFF for i in range(size))


def patched(original, new_block):
    """What a file must hold after the block went in at 496."""
    head = original[:496].ljust(496, b"\0")
    return head + new_block + original[512:]


class ErrorLine:
    """The system error line for a code, as the platform words it."""

    def __init__(self, posix_code, windows_code):
        self.posix_code = posix_code
        self.windows_code = windows_code

    def pattern(self):
        if WINDOWS:
            # Wine's texts are its own: any text, on one line.
            return rf"Error code 0x{self.windows_code:x}: [^\n]*\S[^\n]*\n"
        return re.escape(f"Error code 0x{self.posix_code:x}: {os.strerror(self.posix_code)}\n")


def expected_pattern(*pieces):
    return "".join(p.pattern() if isinstance(p, ErrorLine) else re.escape(p) for p in pieces)


def normalise(raw):
    """Console text with the platform's line ends made plain."""
    return re.sub(r"\r+\n", "\n", raw.decode("latin-1"))


def screen_text(raw, encoding="latin-1"):
    """What a terminal shows of raw output: a Windows console on a terminal
    draws with cursor controls, and moves right over a blank."""
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1),
                  raw.decode(encoding, errors="replace"))
    return re.sub(r"\r+\n", "\n", re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text))


def without_tool_notes(stderr):
    """Standard error without what a wrapping tool says of itself."""
    return b"".join(line for line in stderr.splitlines(keepends=True)
                    if not line.startswith(b"strace: "))


def command(args):
    return LAUNCHER + [PROGRAM] + list(args)


def wine_prefix_at():
    """Where the launcher's Wine prefix stands in LAUNCHER."""
    return LAUNCHER.index("--prefix") + 1


def raw_output(folder, stdin=b"\n5\n", env=None):
    """The program's standard output, byte for byte, run in `folder`."""
    return subprocess.run(command([]), input=stdin, stdout=subprocess.PIPE, cwd=folder, env=env,
                          timeout=TIMEOUT).stdout


def shared_command():
    """The program and launcher, copied once to a folder open to every user."""
    global SHARED_COMMAND
    if SHARED_COMMAND is None:
        folder = tempfile.mkdtemp(prefix="vexaset-e2e-shared-")
        os.chmod(folder, 0o755)
        atexit.register(shutil.rmtree, folder, True)
        launcher = list(LAUNCHER)
        if launcher and os.path.isfile(launcher[0]):
            launcher[0] = shutil.copy2(launcher[0], folder)
        SHARED_COMMAND = launcher + [shutil.copy2(PROGRAM, folder)]
    return SHARED_COMMAND


def unprivileged(args):
    """The command for args as a user whose permission bits count: as root,
    nobody, running copies, since the build may lie in a folder closed to
    other users."""
    if os.geteuid() != 0:
        return command(args)
    return (["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
            + shared_command() + list(args))


class Scratch:
    """A fresh folder to run the program in, removed afterwards."""

    def __enter__(self):
        self.holder = tempfile.TemporaryDirectory(prefix="vexaset-e2e-")
        self.path = self.holder.name
        os.chmod(self.path, 0o755)
        self.target = os.path.join(self.path, "vexa.sys")
        return self

    def __exit__(self, *exc):
        if os.path.isdir(self.target) and not os.path.islink(self.target):
            os.rmdir(self.target)
        self.holder.cleanup()

    def write(self, content):
        with open(self.target, "wb") as f:
            f.write(content)

    def read(self):
        with open(self.target, "rb") as f:
            return f.read()

    def copy_program(self):
        """Puts the program here as vexaset.exe, for a Windows command line."""
        shutil.copy2(PROGRAM, os.path.join(self.path, "vexaset.exe"))

    def run(self, stdin=b"", args=(), as_nobody=False, data_limit=None, wrapper=(),
            command_line=None):
        """Runs the program here on `stdin`, bytes or an open file, through
        `wrapper` if given (a command that takes the program's command line
        after its own arguments), or runs `command_line` instead."""
        cmd = command_line or list(wrapper) + (unprivileged(args) if as_nobody else command(args))
        limit = None
        if data_limit is not None:
            import resource
            limit = lambda: resource.setrlimit(resource.RLIMIT_DATA, (data_limit, data_limit))
        feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
        done = subprocess.run(cmd, **feed, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              cwd=self.path, timeout=TIMEOUT, preexec_fn=limit)
        return done.returncode, normalise(done.stdout), without_tool_notes(done.stderr)


class Case(unittest.TestCase):
    maxDiff = None

    def dialogue(self, scratch, stdin, args=(), as_nobody=False, data_limit=None, wrapper=()):
        """Runs the program; checks status 0, silence on standard error and
        the banner; returns the console text after the banner."""
        status, out, err = scratch.run(stdin, args, as_nobody, data_limit, wrapper)
        self.assertEqual(status, 0, out)
        self.assertEqual(err, b"")
        banner, _, rest = out.partition("\n")
        address, _, rest = rest.partition("\n")
        self.assertRegex(banner, r"^vexaset \d+\.\d+\.\d+\b.*\"vexa\.sys\"")
        self.assertRegex(address, r"^https://\S+$")
        return rest


class CommandLine(Case):
    def test_help_switch_prints_help_and_asks_nothing(self):
        for args in (["/?"], ["-?"], ["/?x"], ["-?help"], ["abc", "-?"], ["-?", "/h"]):
            with self.subTest(args=args), Scratch() as s:
                s.write(pattern(600))
                self.assertEqual(self.dialogue(s, b"y\n01:00:00\n02:00:00\n5\n", args), HELP)
                self.assertEqual(s.read(), pattern(600))

    def test_other_arguments_are_ignored(self):
        for args in (["?"], ["/h"], ["-help"], ["/"], ["-"], [""], ["x", "y z"]):
            with self.subTest(args=args), Scratch() as s:
                s.write(pattern(600))
                self.assertEqual(self.dialogue(s, b"\n5\n", args), frame_off(5))
                self.assertEqual(s.read(), patched(pattern(600), block(5)))


class Dialogue(Case):
    ROWS = [
        # name, standard input, console text after the banner, block written
        ("enter alone keeps the frame off", b"\n5\n", frame_off(5), block(5)),
        ("frame from one to two", b"y\n01:00:00\n02:00:00\n30\n",
         frame_on(3600, 7200, 30), block(30, 3600, 7200)),
        ("upper case Y", b"Y\n00:00:00\n23:59:59\n0\n",
         frame_on(0, hms(23, 59, 59), 0), block(0, 0, hms(23, 59, 59))),
        ("rest of the answer line is dropped", b"yes please\n00:02:05\n01:00:00\n7\n",
         frame_on(125, 3600, 7), block(7, 125, 3600)),
        ("n is off", b"n\n1\n", frame_off(1), block(1)),
        ("N is off", b"N\n1\n", frame_off(1), block(1)),
        ("x is off", b"x\n1\n", frame_off(1), block(1)),
        ("a leading blank is the answer", b" y\n1\n", frame_off(1), block(1)),
        ("both times on one line", b"y\n01:00:00 02:00:00\n9\n",
         frame_on(3600, 7200, 9), block(9, 3600, 7200)),
        ("partial entries", b"y\n7\n7:30\n1\n",
         frame_on(hms(7, 0, 0), hms(7, 30, 0), 1), block(1, hms(7, 0, 0), hms(7, 30, 0))),
        ("timeout stored whole", b"\n300\n", frame_off(300), block(300)),
        ("largest timeout", b"\n65535\n", frame_off(65535), block(65535)),
        ("timeout of line-end bytes", b"\n2573\n", frame_off(2573), block(2573)),
        ("timeout of an end-of-file byte", b"\n26\n", frame_off(26), block(26)),
        ("byte-order mark of a saved answers file", BOM + b"y\r\n08:00:00\r\n17:30:00\r\n300\r\n",
         frame_on(hms(8, 0, 0), hms(17, 30, 0), 300), block(300, hms(8, 0, 0), hms(17, 30, 0))),
        ("byte-order mark before Enter", BOM + b"\n5\n", frame_off(5), block(5)),
        ("only the start of a mark is an answer", BOM[:2] + b"y\n5\n", frame_off(5), block(5)),
        ("a mark after the start is no number", b"\n" + BOM + b"5\n8\n",
         frame_off(8, at_timeout=BAD_TIMEOUT), block(8)),
    ]

    def test_rows(self):
        for name, stdin, output, new_block in self.ROWS:
            with self.subTest(name), Scratch() as s:
                s.write(pattern(600))
                self.assertEqual(self.dialogue(s, stdin), output)
                self.assertEqual(s.read(), patched(pattern(600), new_block))

    def test_times_out_of_range_are_asked_again(self):
        for entry in (b"24:00:00", b"12:60:00", b"12:00:60", b"junk", b"-1:00:00"):
            with self.subTest(entry=entry), Scratch() as s:
                s.write(pattern(600))
                out = self.dialogue(s, b"y\n" + entry + b"\n01:00:00\n02:00:00\n3\n")
                self.assertEqual(out, frame_on(3600, 7200, 3, at_start=BAD_TIME))
                self.assertEqual(s.read(), patched(pattern(600), block(3, 3600, 7200)))

    def test_answers_file_through_the_command_prompt(self):
        if not WINDOWS:
            self.skipTest("the Windows command prompt")
        with Scratch() as s:
            s.write(pattern(600))
            s.copy_program()
            with open(os.path.join(s.path, "answers.txt"), "wb") as f:
                f.write(BOM + b"y\r\n08:00:00\r\n17:30:00\r\n300\r\n")
            status, out, _ = s.run(
                command_line=LAUNCHER + ["cmd", "/c", "vexaset.exe < answers.txt"])
            self.assertEqual(status, 0, out)
            self.assertTrue(out.endswith(frame_on(hms(8, 0, 0), hms(17, 30, 0), 300)), out)
            self.assertEqual(s.read(), patched(pattern(600),
                                               block(300, hms(8, 0, 0), hms(17, 30, 0))))

    def test_fields_are_kept_across_attempts(self):
        with Scratch() as s:
            s.write(pattern(600))
            out = self.dialogue(s, b"y\n12:75:00\n13\n13:15:00\n14\n2\n")
            self.assertEqual(out, frame_on(hms(13, 15, 0), hms(14, 0, 0), 2, at_start=BAD_TIME * 2))
            self.assertEqual(s.read(), patched(pattern(600), block(2, hms(13, 15, 0), hms(14, 0, 0))))

    def test_start_must_lie_before_end(self):
        for start, end in ((hms(1, 0, 0), hms(1, 0, 0)), (hms(22, 0, 0), hms(6, 0, 0))):
            with self.subTest(start=start, end=end), Scratch() as s:
                s.write(pattern(600))
                stdin = ("y\n" + clock(start) + clock(end) + "00:00:01\n00:00:02\n4\n").encode()
                expected = (ASK_FRAME + "; Timeframe=1\n"
                            + ASK_START + f"; Time={start:X}\n" + ASK_END + f"; Time={end:X}\n"
                            + f"Time invalid, starting time ({start}) must be less than the"
                            + f" ending time ({end})...\n"
                            + ASK_START + "; Time=1\n" + ASK_END + "; Time=2\n"
                            + ASK_TIMEOUT + "; Timer=4\n" + WRITTEN)
                self.assertEqual(self.dialogue(s, stdin), expected)
                self.assertEqual(s.read(), patched(pattern(600), block(4, 1, 2)))

    def test_timeouts_outside_sixteen_bits_are_asked_again(self):
        for entry in (b"65536", b"4294967296", b"99999999999999999999", b"-1", b"abc"):
            with self.subTest(entry=entry), Scratch() as s:
                s.write(pattern(600))
                out = self.dialogue(s, b"\n" + entry + b"\n8\n")
                self.assertEqual(out, frame_off(8, at_timeout=BAD_TIMEOUT))
                self.assertEqual(s.read(), patched(pattern(600), block(8)))


class TargetFile(Case):
    def test_only_the_block_changes_whatever_the_size(self):
        for size in (0, 100, 496, 500, 512, 4096):
            with self.subTest(size=size), Scratch() as s:
                s.write(pattern(size))
                self.assertEqual(self.dialogue(s, b"y\n01:00:00\n02:00:00\n30\n"),
                                 frame_on(3600, 7200, 30))
                after = s.read()
                self.assertEqual(after, patched(pattern(size), block(30, 3600, 7200)))
                self.assertEqual(len(after), max(size, 512))

    def test_large_sparse_file_keeps_its_size(self):
        size = 16 << 30
        with Scratch() as s:
            with open(s.target, "wb") as f:
                f.write(pattern(4096))
                f.truncate(size)
                f.seek(size - 4096)
                f.write(pattern(4096, seed=3))
            self.assertEqual(self.dialogue(s, b"\n5\n"), frame_off(5))
            self.assertEqual(os.path.getsize(s.target), size)
            with open(s.target, "rb") as f:
                self.assertEqual(f.read(4096), patched(pattern(4096), block(5)))
                f.seek(size - 4096)
                self.assertEqual(f.read(), pattern(4096, seed=3))


class FaultCase(Case):
    OPEN_FAILED = "Opening vexa.sys\nError opening \"vexa.sys\" for read/write.\n"
    WRITE_FAILED = "Opening vexa.sys\nWriting...\nError writing to \"vexa.sys\".\n"

    def check_fault(self, scratch, *expected, as_nobody=False, wrapper=()):
        out = self.dialogue(scratch, b"\n5\n", as_nobody=as_nobody, wrapper=wrapper)
        prefix = ASK_FRAME + "; Timeframe=0\n" + ASK_TIMEOUT + "; Timer=5\n"
        self.assertRegex(out, "^" + expected_pattern(prefix, *expected) + r"\Z")


class Faults(FaultCase):
    def test_missing_file_is_not_created(self):
        with Scratch() as s:
            self.check_fault(s, self.OPEN_FAILED, ErrorLine(errno.ENOENT, 0x2))
            self.assertFalse(os.path.lexists(s.target))

    def test_error_line_is_one_line(self):
        with Scratch() as s:
            line_end = rb"\r\n" if WINDOWS else rb"\n"
            self.assertRegex(raw_output(s.path),
                             rb"\nError code 0x2: [^\r\n]*[^\s]" + line_end + rb"\Z")

    def test_read_only_file_is_left_alone(self):
        with Scratch() as s:
            s.write(pattern(600))
            os.chmod(s.target, 0o444)
            self.check_fault(s, self.OPEN_FAILED, ErrorLine(errno.EACCES, 0x5), as_nobody=True)
            self.assertEqual(s.read(), pattern(600))

    def test_folder_cannot_be_opened(self):
        with Scratch() as s:
            os.mkdir(s.target)
            self.check_fault(s, self.OPEN_FAILED, ErrorLine(errno.EISDIR, 0x5))

    def test_fifo_cannot_be_positioned(self):
        with Scratch() as s:
            os.mkfifo(s.target)
            self.check_fault(s, "Opening vexa.sys\nError seeking to 496 in \"vexa.sys\".\n",
                             ErrorLine(errno.ESPIPE, 0x1), "Closing vexa.sys\n")
            self.assertTrue(stat.S_ISFIFO(os.lstat(s.target).st_mode))

    def test_full_device_is_no_success(self):
        with Scratch() as s:
            os.symlink("/dev/full", s.target)
            self.check_fault(s, self.WRITE_FAILED,
                             ErrorLine(errno.ENOSPC, 0x70), "Closing vexa.sys\n")


def traced(log, path, syscalls, *options):
    """strace, logging the calls of `syscalls` on `path`. A sanitizer's leak
    check cannot run under it, so that is left out."""
    asan = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return ["strace", "-f", "-qq", "-o", log, "-E", f"ASAN_OPTIONS={asan}",
            "-P", path, "-e", f"trace={syscalls}", *options]


def injected(syscall, error, path="vexa.sys", when=1):
    """strace, failing the when-th call of `syscall` on `path` with `error`."""
    return traced("/dev/null", path, syscall, "-e", f"inject={syscall}:error={error}:when={when}")


class InjectedFaults(FaultCase):
    """System calls on the target file, followed by strace and made to fail
    for real."""
    ROWS = [
        # syscall, errno, Windows code (None: natively only), what follows, block written
        ("fsync", errno.EIO, 0x15, [FaultCase.WRITE_FAILED], True),
        ("write", errno.EIO, None, [FaultCase.WRITE_FAILED], False),
        ("write", errno.ENOSPC, None, [FaultCase.WRITE_FAILED], False),
        ("openat", errno.EACCES, None, [FaultCase.OPEN_FAILED], False),
        ("openat", errno.EROFS, None, [FaultCase.OPEN_FAILED], False),
    ]

    def test_failed_calls_are_reported_and_never_ok(self):
        for syscall, code, windows_code, before, written in self.ROWS:
            if WINDOWS and windows_code is None:
                continue
            with self.subTest(syscall=syscall, error=errno.errorcode[code]), Scratch() as s:
                s.write(pattern(600))
                closing = [] if syscall == "openat" else ["Closing vexa.sys\n"]
                self.check_fault(s, *before, ErrorLine(code, windows_code), *closing,
                                 wrapper=injected(syscall, errno.errorcode[code]))
                self.assertEqual(s.read(), patched(pattern(600), block(5)) if written
                                 else pattern(600))

    def test_target_file_is_never_read(self):
        if WINDOWS:
            self.skipTest("strace follows the native program's reads")
        with Scratch() as s:
            s.write(pattern(600))
            log = os.path.join(s.path, "calls")
            reads = traced(log, "vexa.sys", "read,pread64,readv,preadv,preadv2,mmap")
            self.assertEqual(self.dialogue(s, b"\n5\n", wrapper=reads), frame_off(5))
            self.assertEqual(s.read(), patched(pattern(600), block(5)))
            with open(log) as f:
                self.assertEqual(f.read(), "")


class EndOfInput(Case):
    ROWS = [
        (b"", ASK_FRAME),
        (b"\n", ASK_FRAME + "; Timeframe=0\n" + ASK_TIMEOUT),
        (b"\n  \n", ASK_FRAME + "; Timeframe=0\n" + ASK_TIMEOUT),
        (b"\nabc\n", ASK_FRAME + "; Timeframe=0\n" + ASK_TIMEOUT + BAD_TIMEOUT),
        (b"y", ASK_FRAME + "; Timeframe=1\n" + ASK_START),
        (b"y\n01:00:00\n", ASK_FRAME + "; Timeframe=1\n" + ASK_START + "; Time=E10\n" + ASK_END),
        (b"y\n01:00:00\n25:00:00\n",
         ASK_FRAME + "; Timeframe=1\n" + ASK_START + "; Time=E10\n" + ASK_END + BAD_TIME),
        (b"y\n01:00:00\n02:00:00\n",
         ASK_FRAME + "; Timeframe=1\n" + ASK_START + "; Time=E10\n" + ASK_END + "; Time=1C20\n"
         + ASK_TIMEOUT),
        # An answers file saved as UTF-16 holds no answer the tool can take.
        (b"\xff\xfe" + "y\n5\n".encode("utf-16-le"),
         ASK_FRAME + "; Timeframe=0\n" + ASK_TIMEOUT + BAD_TIMEOUT * 2),
    ]

    def test_file_is_not_touched(self):
        for stdin, asked in self.ROWS:
            with self.subTest(stdin=stdin), Scratch() as s:
                s.write(pattern(600))
                self.assertEqual(self.dialogue(s, stdin), asked + INPUT_ENDED)
                self.assertEqual(s.read(), pattern(600))

    def test_failed_read_ends_the_dialogue_at_once(self):
        if WINDOWS:
            self.skipTest("strace follows the native program's reads")
        with self.subTest("at the first read"), Scratch() as s:
            s.write(pattern(600))
            answers = os.path.join(s.path, "answers")
            with open(answers, "wb") as f:
                f.write(b"y\n01:00:00\n02:00:00\n30\n")
            with open(answers, "rb") as stdin:
                out = self.dialogue(s, stdin, wrapper=injected("read", "EIO", answers))
            self.assertEqual(out, ASK_FRAME + INPUT_ENDED)
            self.assertEqual(s.read(), pattern(600))
        with self.subTest("in the middle of an entry"), Scratch() as s:
            s.write(pattern(600))
            out = self.two_chunks(s, b"y\n01:00:00\n02:", b"30\n")
            self.assertEqual(out, ASK_FRAME + "; Timeframe=1\n" + ASK_START + "; Time=E10\n"
                             + ASK_END + INPUT_ENDED)
            self.assertEqual(s.read(), pattern(600))

    def two_chunks(self, scratch, first, second):
        """Feeds `first`, which one read takes whole, then fails the next read
        of standard input and offers `second`, which no later read may take.
        Returns the console text after the banner."""
        fifo = os.path.join(scratch.path, "answers")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        writer = os.open(fifo, os.O_WRONLY)
        os.set_blocking(reader, True)
        os.write(writer, first)
        try:
            with Conversation(injected("read", "EIO", fifo, when=2) + command([]), scratch.path,
                              stdin=reader) as program:
                os.close(reader)
                program.expect(ASK_END, anywhere=True)
                try:
                    os.write(writer, second)
                except BrokenPipeError:
                    pass  # the failed read has already ended the run, as it should
                os.close(writer)
                writer = None
                self.assertEqual(program.finish(), 0)
                return program.screen().split("\n", 2)[2]
        finally:
            if writer is not None:
                os.close(writer)


class Streams(FaultCase):
    """Started with its standard streams closed or gone, or under a file-size
    limit: the program is not killed, and the target file gets the block
    and nothing else."""

    def setUp(self):
        if WINDOWS:
            self.skipTest("descriptors and signals of POSIX")

    def test_closed_output_never_reaches_the_file(self):
        close_output = ["sh", "-c", 'exec "$@" >&-', "sh"]
        for wrapper in (close_output, close_output + ["stdbuf", "-o0"]):
            with self.subTest(wrapper=wrapper[-1]), Scratch() as s:
                s.write(pattern(512))
                status, _, err = s.run(b"y\n01:00:00\n02:00:00\n30\n", wrapper=wrapper)
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(s.read(), patched(pattern(512), block(30, 3600, 7200)))

    def test_vanished_reader_of_the_output(self):
        with Scratch() as s:
            s.write(pattern(600))
            gone, output = os.pipe()
            os.close(gone)
            try:
                done = subprocess.run(command([]), input=b"y\n01:00:00\n02:00:00\n30\n",
                                      stdout=output, stderr=subprocess.PIPE, cwd=s.path,
                                      timeout=TIMEOUT)
            finally:
                os.close(output)
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertEqual(s.read(), patched(pattern(600), block(30, 3600, 7200)))

    def test_file_size_limit_is_a_failed_write(self):
        with Scratch() as s:
            s.write(pattern(100))
            self.check_fault(s, self.WRITE_FAILED,
                             ErrorLine(errno.EFBIG, None), "Closing vexa.sys\n",
                             wrapper=["prlimit", "--fsize=500"])
            self.assertEqual(s.read()[:100], pattern(100))


class Windows(Case):
    """What the Windows program alone does, under Wine: the system's text in
    the system's language, the current folder under WOW64, and a console
    window of its own that waits for Enter."""

    def setUp(self):
        if not WINDOWS:
            self.skipTest("the Windows program")

    def test_system_text_in_the_system_language(self):
        russian = dict(os.environ, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        with Scratch() as s:
            # Redirected, the text keeps the system's own bytes (code page 1251).
            out = raw_output(s.path, env=russian)
            line = re.search(rb"Error code 0x2: ([^\r\n]+)\r\n\Z", out)
            self.assertIsNotNone(line, out)
            text = line.group(1).decode("cp1251")
            self.assertRegex(text, "[А-Яа-я]{4}")
            # On the console it reads as those words, not as their bytes in
            # the console's own code page.
            with Conversation(command([]), s.path, terminal=True, env=russian,
                              encoding="utf-8") as user:
                user.answer(ASK_FRAME, b"\n")
                user.answer(ASK_TIMEOUT, b"5\n")
                user.answer(HOLD, b"\n")
                self.assertEqual(user.finish(), 0)
                self.assertIn(f"\nError code 0x2: {text}\n", user.screen())

    def test_double_clicked_window_waits_for_enter(self):
        # Started in a console window of its own, on a virtual display, and
        # answered there by a Windows program that types into that window.
        if not NEW_CONSOLE_USER:
            self.skipTest("no helper to play the user at a new console")
        # A prefix of its own: its desktop lives on the virtual display.
        launcher = list(LAUNCHER)
        launcher[wine_prefix_at()] += "-desktop"
        with Scratch() as s:
            s.write(pattern(600))
            s.copy_program()
            done = subprocess.run(["xvfb-run", "-a", "-n", FIRST_DISPLAY] + launcher
                                  + [NEW_CONSOLE_USER, "vexaset.exe", "|5|"],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=s.path,
                                  timeout=4 * TIMEOUT)
            self.assertEqual(done.returncode, 0, done.stderr)
            screen = done.stdout.decode("utf-8")
            self.assertTrue(screen.startswith("exit status 0\n"), screen)
            shown = [line for line in screen.splitlines() if line]
            self.assertEqual(shown[-5:], WRITTEN.splitlines() + [HOLD.strip()])
            self.assertEqual(s.read(), patched(pattern(600), block(5)))

    def test_own_console_window_waits_for_enter(self):
        with Scratch() as s:
            s.write(pattern(600))
            with Conversation(command([]), s.path, terminal=True) as user:
                user.answer(ASK_FRAME, b"\n")
                user.answer(ASK_TIMEOUT, b"5\n")
                user.expect(WRITTEN + HOLD)
                time.sleep(1)
                self.assertIsNone(user.process.poll(), "the window closed before Enter")
                user.answer(HOLD, b"\n")
                self.assertEqual(user.finish(), 0)
            self.assertEqual(s.read(), patched(pattern(600), block(5)))

    def test_shared_console_does_not_wait(self):
        with Scratch() as s:
            s.write(pattern(600))
            s.copy_program()
            prompt = LAUNCHER + ["cmd", "/c", "vexaset.exe"]
            with Conversation(prompt, s.path, terminal=True) as user:
                user.answer(ASK_FRAME, b"\n")
                user.answer(ASK_TIMEOUT, b"5\n")
                self.assertEqual(user.finish(), 0)
                self.assertIn(WRITTEN, user.screen())
                self.assertNotIn(HOLD, user.screen())
            self.assertEqual(s.read(), patched(pattern(600), block(5)))

    def test_current_folder_under_wow64(self):
        windows = os.path.join(LAUNCHER[wine_prefix_at()], "drive_c", "windows")
        system32 = os.path.join(windows, "system32", "vexa.sys")
        syswow64 = os.path.join(windows, "syswow64", "vexa.sys")
        if not os.path.isdir(os.path.dirname(syswow64)):
            self.skipTest("a 32-bit prefix redirects nothing")
        try:
            for wow64_copy in (True, False):
                with self.subTest(wow64_copy=wow64_copy):
                    with open(system32, "wb") as f:
                        f.write(pattern(600, seed=1))
                    if wow64_copy:
                        with open(syswow64, "wb") as f:
                            f.write(pattern(600, seed=2))
                    out = raw_output(os.path.dirname(system32))
                    self.assertTrue(normalise(out).endswith(frame_off(5)), out)
                    with open(system32, "rb") as f:
                        self.assertEqual(f.read(), patched(pattern(600, seed=1), block(5)))
                    if wow64_copy:
                        with open(syswow64, "rb") as f:
                            self.assertEqual(f.read(), pattern(600, seed=2))
                        os.remove(syswow64)
        finally:
            for target in (system32, syswow64):
                if os.path.exists(target):
                    os.remove(target)


class LongInput(Case):
    """Megabytes on one line, at each question, in bounded memory: where the
    build allows it, the program may not grow its data past DATA_LIMIT."""
    SIZE = 8 << 20

    def test_long_lines(self):
        digits, blanks, junk = b"9" * self.SIZE, b" " * self.SIZE, b"x" * self.SIZE
        rows = [
            ("junk answer to the frame", b"y" + junk + b"\n" + b"1\n2\n3\n",
             frame_on(3600, 7200, 3), block(3, 3600, 7200)),
            ("digits as a time", b"y\n" + digits + b"\n1\n2\n3\n",
             frame_on(3600, 7200, 3, at_start=BAD_TIME),
             block(3, 3600, 7200)),
            ("blanks before a time", b"y\n" + blanks + b"1\n2\n3\n",
             frame_on(3600, 7200, 3), block(3, 3600, 7200)),
            ("junk as the end time", b"y\n1\n" + junk + b"\n2\n3\n",
             frame_on(3600, 7200, 3, at_end=BAD_TIME),
             block(3, 3600, 7200)),
            ("digits as the timeout", b"\n" + digits + b"\n3\n",
             frame_off(3, at_timeout=BAD_TIMEOUT), block(3)),
            ("blanks before the timeout", b"\n" + blanks + b"3\n", frame_off(3), block(3)),
            ("junk as the timeout", b"\n" + junk + b"\n3\n",
             frame_off(3, at_timeout=BAD_TIMEOUT), block(3)),
        ]
        for name, stdin, output, new_block in rows:
            with self.subTest(name), Scratch() as s:
                s.write(pattern(600))
                self.assertEqual(self.dialogue(s, stdin, data_limit=DATA_LIMIT), output)
                self.assertEqual(s.read(), patched(pattern(600), new_block))


class Conversation:
    """The program started on a pipe or a pseudo-terminal, talked to as a
    user would: each answer typed once its prompt stands on the screen.
    With `stdin`, an open descriptor, its answers come from there instead."""

    def __init__(self, cmd, cwd, terminal=False, env=None, encoding="latin-1", stdin=None):
        self.encoding = encoding
        self.seen = b""
        self.terminal = terminal
        if terminal:
            import pty
            self.to_program, program_side = pty.openpty()
            self.from_program = self.to_program
            if WINDOWS:
                # The Windows console reads the keys themselves: its Enter
                # is the carriage return, untranslated.
                import tty
                tty.setraw(program_side)
            self.process = subprocess.Popen(cmd, stdin=program_side, stdout=program_side,
                                            stderr=subprocess.DEVNULL, cwd=cwd, env=env)
            os.close(program_side)
            # A terminal's Enter key sends a carriage return.
            self.enter = b"\r"
        else:
            self.process = subprocess.Popen(cmd, stdin=subprocess.PIPE if stdin is None else stdin,
                                            stdout=subprocess.PIPE, cwd=cwd, env=env)
            self.to_program = self.process.stdin and self.process.stdin.fileno()
            self.from_program = self.process.stdout.fileno()
            self.enter = b"\n"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()
        if self.terminal:
            os.close(self.to_program)
        else:
            if self.process.stdin:
                self.process.stdin.close()
            self.process.stdout.close()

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

    def expect(self, prompt, anywhere=False):
        """Reads until `prompt` stands at the end of the screen, or with
        `anywhere` until it has come at all."""
        deadline = time.monotonic() + TIMEOUT
        while not (prompt in self.screen() if anywhere else self.screen().endswith(prompt)):
            left = deadline - time.monotonic()
            if left <= 0 or self.read_some(left) is False:
                raise AssertionError(f"{prompt!r} never arrived: {self.screen()!r}")

    def answer(self, prompt, text):
        self.expect(prompt)
        os.write(self.to_program, text.replace(b"\n", self.enter))

    def finish(self):
        """The exit status, once the program has ended, with all it wrote."""
        status = self.process.wait(timeout=TIMEOUT)
        while self.read_some(0.5):
            pass
        return status


class Prompts(Case):
    """Each answer is typed only once its prompt has arrived."""
    STEPS = [
        (ASK_FRAME, b"y\n"),
        (ASK_START, b"01:00:00\n"),
        (ASK_END, b"02:00:00\n"),
        (ASK_TIMEOUT, b"30\n"),
    ]

    def converse(self, terminal):
        with Scratch() as s:
            s.write(pattern(600))
            with Conversation(command([]), s.path, terminal) as user:
                for prompt, answer in self.STEPS:
                    user.answer(prompt, answer)
                if terminal and WINDOWS:
                    # Started from a terminal, the console is this program's
                    # alone, as after a double-click: it waits for Enter.
                    user.answer(HOLD, b"\n")
                self.assertEqual(user.finish(), 0)
            self.assertEqual(s.read(), patched(pattern(600), block(30, 3600, 7200)))

    def test_over_a_pipe(self):
        self.converse(terminal=False)

    def test_on_a_terminal(self):
        self.converse(terminal=True)


def main():
    global PROGRAM, LAUNCHER, WINDOWS, DATA_LIMIT, NEW_CONSOLE_USER, FIRST_DISPLAY
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--data-limit-mib", type=int,
                        help="cap the program's data segment in the long-input rows")
    parser.add_argument("--new-console-user", default="",
                        help="the Windows helper that plays a user at a new console window")
    parser.add_argument("--first-display", default="90",
                        help="where the virtual X displays for console windows start")
    options, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(options.program)
    LAUNCHER = shlex.split(options.launcher)
    WINDOWS = options.windows
    NEW_CONSOLE_USER = options.new_console_user and os.path.abspath(options.new_console_user)
    FIRST_DISPLAY = options.first_display
    if options.data_limit_mib:
        DATA_LIMIT = options.data_limit_mib << 20
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
