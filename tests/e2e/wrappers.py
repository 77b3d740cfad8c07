"""Commands that run the program's command line after their own, for the
rows that change what the program meets: strace following or failing its
calls, and shells that take away its standard streams or /dev. Under Wine
they run inside the launcher, around Wine alone."""

import errno
import os
import re

# What the tables take from here, through kit.py.
__all__ = ["WITHOUT_DEV", "closing", "failing", "in_order", "injected", "target_opened_at",
           "traced"]


def traced(log, path, syscalls, *options):
    """strace, logging the calls of `syscalls` on `path` (all calls when
    `path` is None). A sanitizer's leak check cannot run under it, so that
    is left out."""
    asan = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    only_path = ["-P", path] if path else []
    return ["strace", "-f", "-qq", "-o", log, "-E", f"ASAN_OPTIONS={asan}", *only_path,
            "-e", f"trace={syscalls}", *options]


# Where strace notes the calls it follows and the fault it injects, in the
# program's working folder.
INJECTION_LOG = "injected-faults.log"


class Injection(list):
    """strace's command line that injects a fault, which its log must show
    injected (`mark`): a fault that never happened would leave the row
    nothing to show."""
    mark = "(INJECTED)"


def injected(syscall, action, path="vexa.sys", when=1):
    """strace, doing `action` (error=EIO, signal=SIGSTOP, ...) to the
    when-th call of `syscall` on `path` (a set of names for a call that each
    architecture makes as another: poll,ppoll)."""
    injection = Injection(traced(INJECTION_LOG, path, syscall,
                                 "-e", f"inject={syscall}:{action}:when={when}"))
    kind, _, value = action.partition("=")
    if kind == "signal":
        # An injected signal shows as one that the kernel sent.
        injection.mark = f"--- {value} {{si_signo={value}, si_code=SI_KERNEL}} ---"
    return injection


def check_injected(case, scratch, wrapper):
    """Where the row injects a fault, the trace shows it injected."""
    if isinstance(wrapper, Injection):
        log = scratch.read(INJECTION_LOG).decode("latin-1")
        case.assertIn(wrapper.mark, log, "the fault was never injected")


def failing(syscall, code, path="vexa.sys", when=1):
    return injected(syscall, f"error={errno.errorcode[code]}", path, when)


def closing(fds):
    """A shell that starts the program with the descriptors `fds` closed."""
    return ["sh", "-c", 'exec "$@" ' + " ".join(f"{fd}>&-" for fd in fds), "sh"]


# The program in a mount namespace of its own, whose /dev is empty, as in a
# rescue shell or a container without /dev.
WITHOUT_DEV = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /dev && exec "$@"', "sh"]


def in_order(case, log, marks):
    """Each of `marks` stands in `log`, a trace, after the one before it."""
    at = 0
    for mark in marks:
        found = log.find(mark, at)
        case.assertNotEqual(found, -1, f"{mark!r} not after {log[:at][-200:]!r}:\n{log}")
        at = found + len(mark)


def target_opened_at(case, log):
    """The descriptor that a trace shows "vexa.sys" opened on."""
    opened = re.search(r'openat\(AT_FDCWD, "vexa\.sys", [^\n]*\) = (\d+)\n', log)
    case.assertIsNotNone(opened, log)
    return int(opened.group(1))
