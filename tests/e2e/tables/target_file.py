"""The target file: what the update changes in it, how it fails, what it
reports and in which words."""

import errno
import os
import signal
import socket
import stat

from kit import (ANYWHERE, CLOSING, Driven, ErrorLine, FIXTURE, FRAME_OFF_FIVE, FRAME_ONE_TO_TWO,
                 KEEP, NATIVE, OFF_FIVE, ONE_TO_TWO, OPENING, OPEN_FAILED, Piped, Result,
                 SEEK_FAILED, SPARSE_SIZE, Stored, Table, WINDOWS, WRITE_FAILED, WRITING, failing,
                 full_device, in_order, injected, make_sparse, normalise, observe, patched,
                 pattern, piped, processes_under, read_only_fixture, start, stopped_under,
                 system_text, target_opened_at, traced, wait_until)


def sparse_file_kept(case, scratch, _):
    case.assertEqual(os.path.getsize(scratch.target), SPARSE_SIZE)
    with open(scratch.target, "rb") as f:
        case.assertEqual(f.read(4096), patched(pattern(4096), OFF_FIVE.block()))
        f.seek(SPARSE_SIZE - 4096)
        case.assertEqual(f.read(), pattern(4096, seed=3))


class TargetFile(Table):
    ROWS = [piped(f"only the block changes in {size} bytes", ONE_TO_TWO, fixture=pattern(size),
                  check=lambda case, s, _, size=size: case.assertEqual(len(s.read()),
                                                                        max(size, 512)))
            for size in (0, 100, 496, 500, 512, 4096)]
    ROWS += [Piped("a large sparse file keeps its size", FRAME_OFF_FIVE, OFF_FIVE.text(),
                   fixture=make_sparse, check=sparse_file_kept)]


def fault(name, *update, answers=FRAME_OFF_FIVE, **options):
    """A run of Enter and 5 whose update reports `update`."""
    return Piped(name, answers, (OFF_FIVE.text(then=""), *update), **options)


def no_file_made(case, scratch, _):
    case.assertFalse(os.path.lexists(scratch.target))


def link_target_not_made(case, scratch, _):
    case.assertFalse(os.path.lexists(scratch.file("nothing")))


def bound_socket(target):
    with socket.socket(socket.AF_UNIX) as bound:
        bound.bind(target)


def still_a_fifo(case, scratch, _):
    case.assertTrue(stat.S_ISFIFO(os.lstat(scratch.target).st_mode))


class Faults(Table):
    ROWS = [
        fault("missing file is not created", OPEN_FAILED, ErrorLine(errno.ENOENT, 0x2),
              fixture=None, check=no_file_made,
              stdout_pattern=rb"\nError code 0x2: [^\r\n]*[^\s](\r\n|\n)\Z"),
        fault("read-only file is left alone", OPEN_FAILED, ErrorLine(errno.EACCES, 0x5),
              fixture=read_only_fixture, unprivileged=True,
              check=lambda case, s, _: case.assertEqual(s.read(), FIXTURE)),
        fault("folder cannot be opened", OPEN_FAILED, ErrorLine(errno.EISDIR, 0x5),
              fixture=os.mkdir),
        fault("fifo cannot be positioned", SEEK_FAILED, ErrorLine(errno.ESPIPE, 0x1), CLOSING,
              fixture=os.mkfifo, check=still_a_fifo),
        fault("full device is no success", WRITE_FAILED, ErrorLine(errno.ENOSPC, 0x70), CLOSING,
              fixture=full_device, needs=("/dev/full",)),
        fault("a link to nothing makes nothing", OPEN_FAILED, ErrorLine(errno.ENOENT, 0x2),
              fixture=lambda target: os.symlink("nothing", target), check=link_target_not_made),
        fault("a link that leads back to itself", OPEN_FAILED, ErrorLine(errno.ELOOP, 0x781),
              fixture=lambda target: os.symlink("vexa.sys", target)),
        fault("a socket", OPEN_FAILED, ErrorLine(errno.ENXIO, 0x1b1), fixture=bound_socket),
        *[fault(f"{device} behind a link is never OK", WRITE_FAILED,
                ErrorLine(errno.EINVAL, 0x57), CLOSING,
                fixture=lambda target, device=device: os.symlink(device, target))
          for device in ("/dev/null", "/dev/zero")],
    ]


def locked(name, lock, refused):
    """A run of Enter and 5 while another Windows program holds the file
    open with `lock` over some of its bytes."""
    helper = ("hold_open", "vexa.sys", lock)
    if refused:
        return fault(name, WRITE_FAILED, ErrorLine(None, 0x21), CLOSING, helper=helper, on=WINDOWS)
    return piped(name, OFF_FIVE, helper=helper, on=WINDOWS)


class Locks(Table):
    """Windows: another program's lock over any byte of the block refuses
    the write and keeps the old block; a lock over other bytes does not.
    Linux's locks are advisory, and not asked."""
    ROWS = [
        piped("an advisory lock held by another process", OFF_FIVE,
              wrapper=["flock", "-o", "-x", "vexa.sys"], needs=("flock",), on=NATIVE),
        locked("an exclusive lock over the block", "exclusive:496:16", True),
        locked("a shared lock over the block", "shared:496:16", True),
        locked("a lock over its last byte", "shared:511:1", True),
        locked("a lock over the bytes before it", "exclusive:0:496", False),
        locked("a lock over the bytes after it", "exclusive:512:88", False),
    ]


def injected_fault(syscall, code, windows_code, update, written):
    """A run of Enter and 5 whose `syscall` on the file fails with `code`
    (`written`: after the block went in): the update reports `update` and
    the system's line. Under Wine strace follows the Windows program's own
    process, whose calls on the file are those Wine makes for it there, and
    `windows_code` is what the program then reports; None where the call is
    not made there (Wine's server opens the file), so the row runs natively
    alone."""
    closing = () if syscall == "openat" else (CLOSING,)
    return fault(f"{syscall} fails with {errno.errorcode[code]}",
                 update, ErrorLine(code, windows_code), *closing,
                 wrapper=failing(syscall, code), written=OFF_FIVE.block() if written else KEEP,
                 needs=("strace",), on=ANYWHERE if windows_code is not None else NATIVE)


def nothing_in_log(case, scratch, _):
    case.assertEqual(scratch.read("calls"), b"")


class InjectedFaults(Table):
    """System calls on the target file, followed by strace and made to fail
    for real."""
    ROWS = [
        injected_fault("fsync", errno.EIO, 0x15, WRITE_FAILED, True),
        injected_fault("write", errno.EIO, 0x15, WRITE_FAILED, False),
        injected_fault("write", errno.ENOSPC, 0x70, WRITE_FAILED, False),
        injected_fault("write", errno.EDQUOT, 0x1f, WRITE_FAILED, False),
        injected_fault("openat", errno.EACCES, None, OPEN_FAILED, False),
        injected_fault("openat", errno.EROFS, None, OPEN_FAILED, False),
        piped("the target file is never read", OFF_FIVE,
              wrapper=lambda s: traced(s.file("calls"), "vexa.sys",
                                       "read,pread64,readv,preadv,preadv2,mmap"),
              check=nothing_in_log, needs=("strace",), on=NATIVE),
    ]


# A 512-byte file whose block is a valid one, which a cut write would mix
# with the new one.
VALID_OLD_BLOCK = patched(pattern(512), Stored(7, 100, 200).block())


def under_size_limit(name, fixture, limit):
    """The frame from one to two written under a file-size limit of `limit`
    bytes: a limit that would cut the block short refuses the whole."""
    wrapper = ["prlimit", f"--fsize={limit}"]
    if limit >= 512:
        return piped(f"{name}, limit {limit}", ONE_TO_TWO, fixture=fixture, wrapper=wrapper,
                     needs=("prlimit",), on=NATIVE)
    return Piped(f"{name}, limit {limit}", FRAME_ONE_TO_TWO,
                 (ONE_TO_TWO.text(then=""), WRITE_FAILED,
                  ErrorLine(errno.EFBIG, None), CLOSING),
                 fixture=fixture, wrapper=wrapper, needs=("prlimit",), on=NATIVE)


class SizeLimit(Table):
    """Under a file-size limit the block goes in whole or not at all."""
    ROWS = [under_size_limit(name, fixture, limit)
            for name, fixture in (("512 bytes with a valid block", VALID_OLD_BLOCK),
                                  ("an empty file", b""))
            for limit in range(496, 513)]


def lines_before_steps(case, scratch, _):
    """Each line is written out before the call of the step it announces:
    the last echo and "Opening" before the open, "Writing..." before the
    block's write, "OK" after the sync, "Closing" before the close."""
    log = scratch.read("calls").decode("latin-1")
    fd = target_opened_at(case, log)
    in_order(case, log, [
        '; Timer=5\\n', 'Opening vexa.sys\\n", ', 'openat(AT_FDCWD, "vexa.sys"',
        'write(1, "Writing...\\n", ', f'write({fd}, "\\5\\0\\0', f'fsync({fd})',
        'write(1, "OK\\n", ', 'write(1, "Closing vexa.sys\\n", ', f'close({fd})'])


def log_while_sync_held(case, scratch, row):
    """Standard output a file while strace holds the program stopped at the
    sync: the log shows "Writing..." while the block is on its way, and
    "OK" only once it has landed."""
    def log():
        return normalise(scratch.read("log"))

    def held():
        # strace stops the program briefly at each call; the sync stops it
        # until it is continued. So a stop once "Writing..." is out is one
        # at the sync or before it, never after.
        stopped = stopped_under(process.pid)
        return stopped if stopped and WRITING in log() else None

    scratch.write(row.answers, "answers")
    with open(scratch.file("answers"), "rb") as answers, open(scratch.file("log"), "wb") as out:
        process = start(scratch.path, row.launch(scratch), stdin=answers, stdout=out)
    try:
        wait_until(held, process, "the sync")
        case.assertTrue(log().endswith(OPENING + WRITING), log())
        # The stop may still be on its way from strace when the program is
        # first seen there: continue what is stopped until it has gone on.
        wait_until(lambda: continue_stopped(process) or "OK\n" in log(), process, "OK")
    finally:
        result = observe(process)
    return Result(result.status, scratch.read("log"), result.stderr, launch_step=result.launch_step)


def continue_stopped(process):
    """Sends SIGCONT to every process below `process` that is stopped."""
    for pid, state in processes_under(process.pid):
        if state in "tT":
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
    return False


class Log(Table):
    """A log of a run shows every step before it is taken."""
    ROWS = [
        piped("lines before the calls they announce", OFF_FIVE,
              wrapper=lambda s: traced(s.file("calls"), None, "openat,write,fsync,close",
                                       "-s", "64"),
              check=lines_before_steps, needs=("strace",), on=NATIVE),
        Driven("a log while the sync is held", FRAME_OFF_FIVE, OFF_FIVE.text(), OFF_FIVE.block(),
               wrapper=injected("fsync", "signal=SIGSTOP"), drive=log_while_sync_held,
               needs=("strace", "process-states")),
    ]


# Each locale is set whole: LANGUAGE would outrank the rest for messages.
ENGLISH = {"LANG": "C", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}


def locale_fault(name, env, language_of_its_own):
    def not_english(case, scratch, result):
        # The language is the locale's, not the C library's default.
        if language_of_its_own:
            case.assertNotEqual(system_text(errno.ENOENT, dict(os.environ, **env)),
                                system_text(errno.ENOENT, dict(os.environ, **ENGLISH)))
    return fault(name, OPEN_FAILED, ErrorLine(errno.ENOENT, None, env), fixture=None,
                 env=env, check=not_english, on=NATIVE)


def locale(**variables):
    return dict(ENGLISH, **variables)


TURKISH = locale(LANG="tr_TR.UTF-8", LC_ALL="tr_TR.UTF-8")


class Locale(Table):
    """The system's text in the user's language; the tool's own text and
    answers in none."""
    ROWS = [
        locale_fault("Russian", locale(LANG="ru_RU.UTF-8"), True),
        locale_fault("German through LC_ALL", locale(LC_ALL="de_DE.UTF-8"), True),
        # As the C library takes LANGUAGE in C.UTF-8: glibc 2.36 gives its
        # language, glibc 2.41 English, as in C.
        locale_fault("LANGUAGE in C.UTF-8, as the C library takes it",
                     locale(LANG="C.UTF-8", LANGUAGE="de"), False),
        locale_fault("Russian words in the characters of C",
                     locale(LC_MESSAGES="ru_RU.UTF-8", LC_CTYPE="C"), True),
        locale_fault("C", ENGLISH, False),
        locale_fault("a locale that is not installed", locale(LANG="xx_YY.UTF-8"), False),
        *[piped(f"Turkish {answer!r}", OFF_FIVE, answer + b"\n5\n", env=TURKISH, on=NATIVE)
          for answer in (b"i", b"I")],
        piped("Turkish y", ONE_TO_TWO, env=TURKISH, on=NATIVE),
    ]
