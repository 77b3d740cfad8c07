"""vexaget: what it shows of each file, in each form, and how it fails."""

import dataclasses
import errno
import functools
import json
import os
import shutil
import signal
import stat
import subprocess
import tempfile

from kit import (ErrorLine, FOREIGN, FRAME_OFF_FILE, FRAME_ONE_TO_TWO_FILE, HELP_TEXT, Launch,
                 NATIVE, OFF_FIVE, ONE_TO_TWO, ReadRow, SHOWN, SampledRow, Stored, Table, UNREAD,
                 USAGE, USAGE_LINE, WINDOWS, as_json, attach_loop, closing, detach_loop,
                 expected_pattern, failing, foreign, heading, json_failure, json_foreign,
                 make_sparse, normalise, not_a_file, observe, open_failed, patched, pattern,
                 raw_block, start, too_short)

LAST_SECOND = 86399


def version_lines(case, scratch, result):
    """The first line as the GNU coding standards have it, the version
    after its last blank; then the copyright and the license."""
    case.assertRegex(result.text(), r"\Avexaget \(vexaset\) \d+\.\d+\.\d+\n"
                                    r"Copyright \(c\) \d{4} the vexaset developers\n"
                                    r"MIT license: [^\n]+\n\Z")


class Reading(Table):
    """Each form of what a file holds, of one file or of several."""
    ROWS = [
        ReadRow(name="in words, frame on", text=ONE_TO_TWO.words()),
        ReadRow(name="in words, frame off", text=OFF_FIVE.words(),
                files={"vexa.sys": FRAME_OFF_FILE}),
        ReadRow(name="answers, frame on", args=("--answers",), text=ONE_TO_TWO.answers()),
        ReadRow(name="answers, frame off", args=("--answers",), text=OFF_FIVE.answers(),
                files={"vexa.sys": FRAME_OFF_FILE}),
        ReadRow(name="JSON, frame on", args=("--json",),
                text=as_json(ONE_TO_TWO.json("vexa.sys"))),
        ReadRow(name="JSON, frame off", args=("--json",),
                text=as_json(OFF_FIVE.json("vexa.sys")), files={"vexa.sys": FRAME_OFF_FILE}),
        ReadRow(name="the whole day and the largest timeout",
                text=Stored(65535, 0, LAST_SECOND).words(),
                files={"vexa.sys": patched(b"", Stored(65535, 0, LAST_SECOND).block())}),
        ReadRow(name="a timeout of one second", text=Stored(1).words(),
                files={"vexa.sys": patched(b"", Stored(1).block())}),
        ReadRow(name="a file of exactly 512 bytes", text=ONE_TO_TWO.words(),
                files={"vexa.sys": FRAME_ONE_TO_TWO_FILE[:512]}),
        ReadRow(name="a large sparse file", text=OFF_FIVE.words(),
                files={"vexa.sys": lambda path: (
            make_sparse(path), patch_file(path, OFF_FIVE.block()))}),
        ReadRow(name="a file named alone has no heading", args=("sub/other.sys",),
                text=OFF_FIVE.words(), files={"sub/other.sys": FRAME_OFF_FILE}),
        ReadRow(name="several files, each after its name", args=("vexa.sys", "sub/off.sys"),
                text=heading("vexa.sys", first=True) + ONE_TO_TWO.words()
                + heading("sub/off.sys") + OFF_FIVE.words(),
                files={"vexa.sys": FRAME_ONE_TO_TWO_FILE, "sub/off.sys": FRAME_OFF_FILE}),
        ReadRow(name="several files in JSON, one array", args=("--json", "vexa.sys", "off.sys"),
                text=as_json(ONE_TO_TWO.json("vexa.sys"),
                             OFF_FIVE.json("off.sys")),
                files={"vexa.sys": FRAME_ONE_TO_TWO_FILE, "off.sys": FRAME_OFF_FILE}),
        ReadRow(name="files after --", args=("--", "--json"), text=OFF_FIVE.words(),
                files={"--json": FRAME_OFF_FILE}),
    ]


def patch_file(path, new_block):
    with open(path, "r+b") as f:
        f.seek(496)
        f.write(new_block)


# Blocks that vexaset cannot have written.
FOREIGN_BLOCKS = [
    ("frame byte 2", raw_block(30, 2, 3600, 7200)),
    ("frame byte 255", raw_block(5, 255, 0, 0)),
    ("end past 23:59:59", raw_block(30, 1, 0, LAST_SECOND + 1)),
    ("start past 23:59:59", raw_block(30, 1, LAST_SECOND + 1, LAST_SECOND + 2)),
    ("start equal to end", raw_block(30, 1, 3600, 3600)),
    ("start after end", raw_block(30, 1, 7200, 3600)),
    ("frame off with times", raw_block(5, 0, 3600, 7200)),
    ("frame off with an end alone", raw_block(5, 0, 0, 1)),
    ("a reserved byte not zero", raw_block(5, 0, 0, 0, bytes([0, 0, 0, 0, 1]))),
    ("every byte 0xff", b"\xff" * 16),
]


def foreign_rows(name, raw):
    files = {"vexa.sys": patched(pattern(600), raw)}
    return [
        ReadRow(name=f"{name} in words", status=FOREIGN, text=foreign(raw), files=files),
        ReadRow(name=f"{name} gives no answers", args=("--answers",), status=FOREIGN,
                error_text=(foreign(raw),), files=files),
        ReadRow(name=f"{name} in JSON", args=("--json",), status=FOREIGN,
                text=as_json(json_foreign("vexa.sys", raw)), files=files),
    ]


class ReadingForeign(Table):
    """A block that vexaset cannot have written is shown as its bytes,
    never as settings and never as answers."""
    ROWS = [row for name, raw in FOREIGN_BLOCKS for row in foreign_rows(name, raw)]
    ROWS += [ReadRow(name="a foreign block among good ones", args=("a.sys", "b.sys", "c.sys"),
                     status=FOREIGN,
                     text=heading("a.sys", first=True) + OFF_FIVE.words() + heading("b.sys")
                     + foreign(FOREIGN_BLOCKS[0][1]) + heading("c.sys") + ONE_TO_TWO.words(),
                     files={"a.sys": FRAME_OFF_FILE,
                            "b.sys": patched(b"", FOREIGN_BLOCKS[0][1]),
                            "c.sys": FRAME_ONE_TO_TWO_FILE})]


def unreadable(path):
    with open(path, "wb") as f:
        f.write(FRAME_ONE_TO_TWO_FILE)
    os.chmod(path, 0)


def owned_by_another_user(path):
    with open(path, "wb") as f:
        f.write(FRAME_OFF_FILE)
    os.chown(path, 65534, 65534)


def link_to(device):
    return lambda path: os.symlink(device, path)


def nothing_made(case, scratch, _):
    case.assertEqual(os.listdir(scratch.path), [])


def short_file(size):
    return ReadRow(name=f"a file of {size} bytes", status=UNREAD, error_text=too_short("vexa.sys"),
                   files={"vexa.sys": FRAME_ONE_TO_TWO_FILE[:size]})


def usage_error(args, *lines):
    return ReadRow(name=f"usage error {' '.join(args)}", args=args, status=USAGE,
                   error_text=(*lines, USAGE_LINE), files={}, check=nothing_made)


def loop_device(make_name):
    """A loop device over an image whose block vexaset can have written,
    named as `make_name(path, device)` makes it at `path`; detached after
    the row."""
    def make(path):
        image = os.path.join(os.path.dirname(path), "image")
        with open(image, "wb") as f:
            f.write(FRAME_ONE_TO_TWO_FILE.ljust(4096, b"\0"))
        device = attach_loop(image)
        make_name(path, device)
        return lambda: detach_loop(device)
    return make


def device_node(path, device):
    os.mknod(path, stat.S_IFBLK | 0o600, os.stat(device).st_rdev)


def output_cut_at(size):
    def check(case, scratch, _):
        case.assertEqual(scratch.read("out.txt"), ONE_TO_TWO.words().encode()[:size])
    return check


def both_streams_show(*pieces):
    """Standard output and error in one file hold `pieces` in this order."""
    def check(case, scratch, _):
        case.assertRegex(normalise(scratch.read("log")), "^" + expected_pattern(pieces) + r"\Z")
    return check


def data_limited(limit):
    return ["prlimit", f"--data={limit}"]


@functools.cache
def smallest_data_limit():
    """The smallest data limit, to a page, under which vexaget reads one
    file and shows it: what the program needs of memory on this machine,
    whatever its C library and build."""
    page, low, high = 4096, 0, 64 << 20
    with tempfile.TemporaryDirectory(prefix="vexaset-e2e-") as folder:
        with open(os.path.join(folder, "vexa.sys"), "wb") as f:
            f.write(FRAME_ONE_TO_TWO_FILE)

        def enough(limit):
            done = observe(start(folder, Launch(program="vexaget", args=("vexa.sys",),
                                                wrapper=data_limited(limit)), subprocess.DEVNULL))
            return (done.status, done.text()) == (SHOWN, ONE_TO_TWO.words())
        if not enough(high):
            raise AssertionError(f"vexaget fails under a data limit of {high} bytes")
        while high - low > page:
            middle = (low + high) // 2 // page * page
            low, high = (low, middle) if enough(middle) else (middle, high)
    return high


# Names enough that their list takes 400 KB of memory, past what a limit a
# little above the program's own needs leaves it.
MANY_NAMES = ("vexa.sys",) * 50000

# A shell that starts the program with SIGPIPE ignored, as some callers do.
SIGPIPE_IGNORED = ["sh", "-c", 'trap "" PIPE; exec "$@"', "sh"]
# Files that fail each in its own way, between two that are read.
MIXED_FILES = {"vexa.sys": FRAME_ONE_TO_TWO_FILE, "short.sys": b"x" * 100, "fifo": os.mkfifo,
               "off.sys": FRAME_OFF_FILE}


class ReadingFailures(Table):
    """What cannot be read is said on standard error, and the next file is
    read all the same."""
    ROWS = [
        ReadRow(name="no file, and none made", status=UNREAD,
                error_text=open_failed("vexa.sys", errno.ENOENT, 0x2), files={},
                check=nothing_made),
        ReadRow(name="a missing file, then one read", args=("nope", "vexa.sys"), status=UNREAD,
                text=heading("vexa.sys", first=True) + ONE_TO_TWO.words(),
                error_text=open_failed("nope", errno.ENOENT, 0x2)),
        ReadRow(name="a missing file in JSON", args=("--json", "nope", "vexa.sys"),
                status=UNREAD, error_text=open_failed("nope", errno.ENOENT, 0x2),
                text=as_json(json_failure("nope", "open failed", 2),
                            ONE_TO_TWO.json("vexa.sys"))),
        ReadRow(name="a missing file gives no answers", args=("--answers", "nope"), status=UNREAD,
                error_text=open_failed("nope", errno.ENOENT, 0x2)),
        ReadRow(name="failure outranks a foreign block", args=("--json", "b.sys", "nope"),
                status=UNREAD, error_text=open_failed("nope", errno.ENOENT, 0x2),
                text=as_json(json_foreign("b.sys", FOREIGN_BLOCKS[0][1]),
                            json_failure("nope", "open failed", 2)),
                files={"b.sys": patched(b"", FOREIGN_BLOCKS[0][1])}),
        *[short_file(size) for size in (0, 100, 496, 511)],
        ReadRow(name="too short in JSON", args=("--json",), status=UNREAD,
                error_text=too_short("vexa.sys"), text=as_json(json_failure(
                    "vexa.sys", "shorter than 512 bytes")), files={"vexa.sys": b"x" * 500}),
        ReadRow(name="a file the user may not read", status=UNREAD, unprivileged=True,
                error_text=open_failed("vexa.sys", errno.EACCES, 0x5),
                files={"vexa.sys": unreadable}),
        ReadRow(name="a file of another user", text=OFF_FIVE.words(), unprivileged=True,
                atime_moves=("vexa.sys",), files={"vexa.sys": owned_by_another_user},
                on=NATIVE),
        ReadRow(name="a folder", status=UNREAD, error_text=not_a_file("vexa.sys"),
                files={"vexa.sys": os.mkdir}, on=NATIVE),
        ReadRow(name="a folder", status=UNREAD, error_text=open_failed("vexa.sys", None, 0x5),
                files={"vexa.sys": os.mkdir}, on=WINDOWS),
        ReadRow(name="a FIFO, at once", status=UNREAD, error_text=not_a_file("vexa.sys"),
                files={"vexa.sys": os.mkfifo}),
        *[ReadRow(name=f"{device} behind a link", status=UNREAD, error_text=not_a_file("vexa.sys"),
                  files={"vexa.sys": link_to(device)}, on=NATIVE)
          for device in ("/dev/zero", "/dev/null")],
        ReadRow(name="output that cannot be written", status=UNREAD, output_file="/dev/full",
                error_text=("Error writing the output.\n", ErrorLine(errno.ENOSPC, 0x70)),
                needs=("/dev/full",)),
        ReadRow(name="standard input closed", text=ONE_TO_TWO.words(),
                wrapper=closing([0]), on=NATIVE),
        ReadRow(name="standard output closed", status=UNREAD, text="", wrapper=closing([1]),
                error_text=("Error writing the output.\n", ErrorLine(errno.EBADF, None)),
                on=NATIVE),
        ReadRow(name="more files than descriptors", args=("vexa.sys",) * 20,
                text="".join(heading("vexa.sys", first=i == 0) + ONE_TO_TWO.words()
                            for i in range(20)),
                wrapper=["prlimit", "--nofile=8"], needs=("prlimit",), on=NATIVE),
        ReadRow(name="a read that fails", status=UNREAD, wrapper=failing("pread64", errno.EIO),
                error_text=('Error reading "vexa.sys".\n', ErrorLine(errno.EIO, None)),
                needs=("strace",), on=NATIVE),
        # Each file of another user is opened a second time, without
        # O_NOATIME: the first open must not stay open, nor a later file
        # be opened twice.
        ReadRow(name="files of another user among one's own",
                args=tuple(name for _ in range(10) for name in ("theirs.sys", "vexa.sys")),
                text="".join(heading(name, first=i == 0 and name == "theirs.sys")
                            + (OFF_FIVE if name == "theirs.sys" else ONE_TO_TWO).words()
                            for i in range(10) for name in ("theirs.sys", "vexa.sys")),
                unprivileged=True, atime_moves=("theirs.sys",), wrapper=["prlimit", "--nofile=8"],
                files={"theirs.sys": owned_by_another_user, "vexa.sys": FRAME_ONE_TO_TWO_FILE},
                needs=("prlimit",), on=NATIVE),
        ReadRow(name="a loop device behind a link", status=UNREAD,
                error_text=not_a_file("vexa.sys"),
                files={"vexa.sys": loop_device(lambda path, device: os.symlink(device, path))},
                needs=("loop-device",)),
        ReadRow(name="a loop device named by its own path", args=("loop.sys",), status=UNREAD,
                error_text=not_a_file("loop.sys"), files={"loop.sys": loop_device(device_node)},
                needs=("loop-device",)),
        ReadRow(name="output past the file-size limit", status=UNREAD, output_file="out.txt",
                wrapper=["prlimit", "--fsize=10"], check=output_cut_at(10),
                error_text=("Error writing the output.\n", ErrorLine(errno.EFBIG, None)),
                needs=("prlimit",), on=NATIVE),
        ReadRow(name="a reader that has gone ends it quietly", reader_gone=True,
                status=-signal.SIGPIPE, text="", on=NATIVE),
        ReadRow(name="a reader that has gone, SIGPIPE ignored", reader_gone=True, status=UNREAD,
                text="", wrapper=SIGPIPE_IGNORED,
                error_text=("Error writing the output.\n", ErrorLine(errno.EPIPE, None)),
                on=NATIVE),
        ReadRow(name="a reader that has gone", reader_gone=True, status=UNREAD, text="",
                error_text=("Error writing the output.\n", ErrorLine(None, 0xe9)), on=WINDOWS),
        ReadRow(name="both streams into one file, in order", status=UNREAD,
                args=("vexa.sys", "nope", "short.sys", "fifo", "off.sys"),
                output_file="log", errors_too=True, text="", files=MIXED_FILES,
                check=both_streams_show(
                    heading("vexa.sys", first=True), ONE_TO_TWO.words(),
                    *open_failed("nope", errno.ENOENT, 0x2), *too_short("short.sys"),
                    *not_a_file("fifo"), heading("off.sys"), OFF_FIVE.words())),
        ReadRow(name="output that cannot be written, then a file that cannot be read",
                args=("vexa.sys", "nope"), status=UNREAD, output_file="/dev/full",
                error_text=(*open_failed("nope", errno.ENOENT, 0x2), "Error writing the output.\n",
                            ErrorLine(errno.ENOSPC, 0x70)),
                needs=("/dev/full",)),
        # The first failed write's code is the one reported, though a
        # later file's reopen leaves the system another (EPERM).
        ReadRow(name="a failed write to the output, then a file of another user",
                args=("vexa.sys",) * 80 + ("theirs.sys",), status=UNREAD, text=None,
                output_file="out.txt", unprivileged=True, atime_moves=("theirs.sys",),
                files={"theirs.sys": owned_by_another_user, "vexa.sys": FRAME_ONE_TO_TWO_FILE},
                wrapper=failing("write", errno.EAGAIN, path="out.txt"),
                error_text=("Error writing the output.\n", ErrorLine(errno.EAGAIN, None)),
                needs=("strace",), on=NATIVE),
        ReadRow(name="no memory for the list of files", args=MANY_NAMES, status=UNREAD,
                text="", error_text=("Out of memory.\n",),
                wrapper=lambda _: data_limited(smallest_data_limit() + (64 << 10)),
                needs=("prlimit", "data-limit"), on=NATIVE),
        ReadRow(name="standard input closed, a file of another user first",
                args=("theirs.sys", "vexa.sys"),
                text=heading("theirs.sys", first=True) + OFF_FIVE.words() + heading("vexa.sys")
                + ONE_TO_TWO.words(),
                unprivileged=True, atime_moves=("theirs.sys",), wrapper=closing([0]),
                files={"theirs.sys": owned_by_another_user, "vexa.sys": FRAME_ONE_TO_TWO_FILE},
                on=NATIVE),
        usage_error(("--bogus",), 'Unknown option "--bogus".\n'),
        usage_error(("-x", "vexa.sys"), 'Unknown option "-x".\n'),
        usage_error(("--json", "--answers"), "--answers and --json do not go together.\n"),
        usage_error(("--answers", "a", "b"), "--answers reads one file only.\n"),
    ]


class ReadingOptions(Table):
    """Options anywhere before "--", an unknown one refused wherever it
    stands, and the first of --help and --version answered, no file read."""
    ROWS = [
        ReadRow(name="an option after the file", args=("vexa.sys", "--json"),
                text=as_json(ONE_TO_TWO.json("vexa.sys"))),
        ReadRow(name="an option between the files", args=("vexa.sys", "--json", "off.sys"),
                text=as_json(ONE_TO_TWO.json("vexa.sys"),
                             OFF_FIVE.json("off.sys")),
                files={"vexa.sys": FRAME_ONE_TO_TWO_FILE, "off.sys": FRAME_OFF_FILE}),
        ReadRow(name="--answers after its file", args=("off.sys", "--answers"),
                text=OFF_FIVE.answers(), files={"off.sys": FRAME_OFF_FILE}),
        ReadRow(name="a lone - is a file", args=("-",), text=OFF_FIVE.words(),
                files={"-": FRAME_OFF_FILE}),
        ReadRow(name="options after -- are files", args=("--", "--json", "/?"),
                text=heading("--json", first=True) + OFF_FIVE.words() + heading("/?")
                + ONE_TO_TWO.words(),
                files={"--json": FRAME_OFF_FILE, "/?": FRAME_ONE_TO_TWO_FILE}, on=NATIVE),
        *[ReadRow(name=f"help {' '.join(args)}", args=args, text=HELP_TEXT, files={})
          for args in (("-?", "nope"), ("/?", "nope"), ("--help", "nope"), ("nope", "--help"),
                       ("--help", "--version"), ("--answers", "--json", "--help"))],
        *[ReadRow(name=f"version {' '.join(args)}", args=args, text=None, check=version_lines,
                  files={}) for args in (("--version",), ("nope", "--version"),
                                         ("--version", "--help"))],
        *[usage_error(args, 'Unknown option "--bogus".\n')
          for args in (("--bogus", "--help"), ("--help", "--bogus"), ("--version", "--bogus"),
                       ("vexa.sys", "--bogus"), ("--bogus", "--", "vexa.sys"))],
        usage_error(("vexa.sys", "--answers", "b"), "--answers reads one file only.\n"),
        usage_error(("--json", "vexa.sys", "--answers"),
                    "--answers and --json do not go together.\n"),
    ]


UTF8_LOCALE = {"LANG": "C.UTF-8", "LC_ALL": ""}
NAMES = ["файл.sys", "文件.sys", "naïve €.sys"]


def parsed_by_jq_and_python(name_bytes):
    """The JSON that jq, where the machine has it, and Python read, with
    the name that Python's surrogateescape turns back into its bytes."""
    def check(case, scratch, result):
        objects = json.loads(result.stdout)
        case.assertEqual(os.fsencode(objects[0]["file"]), name_bytes)
        if shutil.which("jq"):
            parsed = subprocess.run(["jq", "-c", ".[0].timeout"], input=result.stdout,
                                    stdout=subprocess.PIPE, check=True)
            case.assertEqual(parsed.stdout, b"30\n")
    return check


def name_row(name_bytes, description):
    name = os.fsdecode(name_bytes)
    return ReadRow(name=f"JSON of a name with {description}", args=("--json", name),
                   text=as_json(ONE_TO_TWO.json(name)),
                   files={name: FRAME_ONE_TO_TWO_FILE},
                   check=parsed_by_jq_and_python(name_bytes), on=NATIVE)


class ReadingNames(Table):
    """File names as the system has them: any letters on Windows, any bytes
    on Linux, escaped in JSON as it requires."""
    ROWS = [
        *[ReadRow(name=f"{name} in JSON", args=("--json", name), env=UTF8_LOCALE,
                  text=as_json(ONE_TO_TWO.json(name)),
                  files={name: FRAME_ONE_TO_TWO_FILE}) for name in NAMES],
        ReadRow(name="a name in words, as the system's bytes", args=("файл.sys", "b.sys"),
                env=UTF8_LOCALE, files={"файл.sys": FRAME_OFF_FILE, "b.sys": FRAME_OFF_FILE},
                text=heading("????.sys", first=True) + OFF_FIVE.words() + heading("b.sys")
                + OFF_FIVE.words(), on=WINDOWS),
        ReadRow(name="a missing name in words", args=("нет.sys",), env=UTF8_LOCALE, files={},
                status=UNREAD, error_text=open_failed("???.sys", None, 0x2), on=WINDOWS),
        # A console shows every letter, through its wide characters.
        ReadRow(name="names on a console", args=("файл.sys", "文件.sys"), env=UTF8_LOCALE,
                files={"файл.sys": FRAME_OFF_FILE, "文件.sys": FRAME_OFF_FILE}, terminal=True,
                text=heading("файл.sys", first=True) + OFF_FIVE.words() + heading("文件.sys")
                + OFF_FIVE.words(), on=WINDOWS),
        ReadRow(name="an empty name", args=("",), status=UNREAD, files={},
                error_text=open_failed("", errno.ENOENT, 0x3)),
        name_row(b"a\"b\\c\td\x01e.sys", "a quote, a backslash and controls"),
        name_row(b"caf\xe9.sys", "a byte that is not UTF-8"),
        name_row("файл.sys".encode(), "Cyrillic letters"),
    ]


class ReadingShared(Table):
    """Windows: a file that another program holds open for update is read
    all the same."""
    ROWS = [
        ReadRow(name="held open for update by another program", text=ONE_TO_TWO.words(),
                helper=("hold_open", "vexa.sys", "none"), on=WINDOWS),
        ReadRow(name="held open, in JSON", text=as_json(ONE_TO_TWO.json("vexa.sys")),
                helper=("hold_open", "vexa.sys", "none", "--json"), on=WINDOWS),
    ]


def random_settings(rng):
    """Settings the dialogue takes: a timeout, and a frame or none."""
    timeout = rng.choice([0, 1, 65535, rng.randrange(65536)])
    if rng.random() < 0.3:
        return Stored(timeout)
    start = rng.randrange(LAST_SECOND)
    return Stored(timeout, start, rng.randrange(start + 1, LAST_SECOND + 1))


# The blocks at the ends of what the dialogue can write, then random ones.
EDGE_SETTINGS = [Stored(0), Stored(65535), Stored(0, 0, 1), Stored(65535, 0, LAST_SECOND),
                 Stored(1, LAST_SECOND - 1, LAST_SECOND)]


@dataclasses.dataclass(kw_only=True)
class RoundTripRow(SampledRow):
    """For every block vexaset can write, vexaget's answers fed back into
    vexaset write the same 16 bytes: each sample settings in a file of
    random bytes, read back and copied into another."""
    seed: int = 21

    def samples(self, rng, count):
        settings = EDGE_SETTINGS + [random_settings(rng) for _ in range(count)]
        return [(stored, rng.randbytes(rng.randrange(512, 700)),
                 rng.randbytes(rng.randrange(0, 700))) for stored in settings[:count]]

    def try_one(self, scratch, sample):
        return round_trip(scratch, *sample)


def round_trip(scratch, stored, source_bytes, copy_bytes):
    """What went wrong when `stored`, in a file of `source_bytes`, was read
    back and fed into vexaset on a file of `copy_bytes`; None when the
    copy's block is the source's."""
    with tempfile.TemporaryDirectory(dir=scratch.path) as folder:
        written = stored.block()
        with open(os.path.join(folder, "vexa.sys"), "wb") as f:
            f.write(patched(source_bytes, written))
        read = observe(start(folder, Launch(program="vexaget", args=("--answers",)), subprocess.DEVNULL,
                             plain=True))
        if (read.status, read.stderr) != (SHOWN, b""):
            return stored, "vexaget", read
        copy = os.path.join(folder, "copy")
        os.mkdir(copy)
        with open(os.path.join(copy, "vexa.sys"), "wb") as f:
            f.write(copy_bytes)
        update = observe(start(copy, Launch(), subprocess.PIPE, plain=True), read.stdout)
        with open(os.path.join(copy, "vexa.sys"), "rb") as f:
            copied = f.read()
        if update.status != 0 or copied != patched(copy_bytes, written):
            return stored, read.stdout, update
    return None


class RoundTrip(Table):
    # Thousands of programs started, on a busy machine too.
    TIMEOUT = 900
    ROWS = [RoundTripRow(name="10000 settings", count=10000, on=NATIVE),
            RoundTripRow(name="400 settings", count=400, on=WINDOWS)]
