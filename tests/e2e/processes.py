"""The processes a row watches, as /proc shows them: those below a process,
their states, and whether the program among them waits for its input."""

import os

from program_image import program_machine
from run_settings import SETTINGS

# What the tables take from here, through kit.py.
__all__ = ["processes_under", "stopped_under"]


def processes_under(pid):
    """The process `pid` and all below it, as (pid, state) pairs."""
    states, children = {}, {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as f:
                state, parent = f.read().rsplit(")", 1)[1].split()[:2]
        except (OSError, ValueError):
            continue
        states[int(entry)] = state
        children.setdefault(int(parent), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        process = todo.pop()
        found.append((process, states.get(process, "?")))
        todo += children.get(process, [])
    return found


def descendants(pid):
    """The processes below `pid`, not itself."""
    return [process for process, _ in processes_under(pid)[1:]]


def stopped_under(pid):
    """A process below `pid`, or itself, that a signal has stopped."""
    return next((p for p, state in processes_under(pid) if state in "tT"), None)


# The system calls a program waits for its input in, by the ELF machine of
# its code: reads, and the waits of poll and select, each architecture's.
INPUT_WAITS = {
    62: {0, 7, 23, 270, 271},                       # x86-64
    3: {3, 82, 142, 145, 168, 308, 309, 413, 414},  # i386, on any x86 kernel
    183: {63, 72, 73},                              # aarch64
}


def waits_for_input(pid):
    """Whether the process `pid` is blocked in a read or a wait for input."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()[0]
    except (OSError, IndexError):
        return False
    return call.isdigit() and int(call) in INPUT_WAITS[program_machine()]


def program_waits_under(pid):
    """Whether the program, below `pid` or itself, waits for input."""
    program = os.path.realpath(SETTINGS.vexaset)
    for process, _ in processes_under(pid):
        try:
            runs_it = os.readlink(f"/proc/{process}/exe") == program
        except OSError:
            continue
        if runs_it:
            return waits_for_input(process)
    return False
