"""What the machine that runs the tables can do for a row: each
facility a row may need of it is a named capability, tried the first time
a row asks for it, by doing in a scratch folder what the rows will do
(strace injecting a fault, prlimit applying a limit, a mount namespace
made), and remembered for the run. A row names what it needs; where the
machine lacks it, the row is skipped with that name (`missing`), or fails
where VEXASET_E2E_REQUIRE names it: a machine that must have it, as CI's
must, does not pass by skipping."""

import functools
import os
import stat
import subprocess
import tempfile

import launch
from program_image import program_elf, program_machine
from processes import INPUT_WAITS, program_waits_under
from run_settings import SETTINGS, on_windows

# What the tables take from here, through kit.py.
__all__ = ["attach_loop", "detach_loop"]

# The capabilities a run must have: skipping a row for want of one of them
# fails it instead.
REQUIRE_VARIABLE = "VEXASET_E2E_REQUIRE"


def _tried(command, folder, expected_output=None):
    """Whether `command`, run in `folder`, ends with status 0 (and prints
    `expected_output` where that is given)."""
    try:
        done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=SETTINGS.timeout)
    except (OSError, subprocess.SubprocessError):
        return False
    return done.returncode == 0 and (expected_output is None
                                     or done.stdout.strip() == expected_output)


def _in_scratch(probe):
    """A probe run in a scratch folder of its own, removed afterwards."""
    @functools.wraps(probe)
    def tried():
        with tempfile.TemporaryDirectory(prefix="vexaset-probe-") as folder:
            return probe(folder)
    return tried


@_in_scratch
def _strace(folder):
    """strace follows a program and fails the call it is told to: a cat
    whose open is refused fails, and the log shows the fault injected.
    (Under Wine strace follows the Windows program's own client process:
    calls on the file that the server makes are beyond it. Under qemu it
    follows the emulator, which makes the program's calls on its files and
    streams as its own, one for one, and its waits as ppoll.)"""
    with open(os.path.join(folder, "probe"), "w") as f:
        f.write("probe\n")
    refused = not _tried(["strace", "-f", "-qq", "-o", "log", "-P", "probe", "-e", "trace=openat",
                          "-e", "inject=openat:error=EACCES:when=1", "cat", "probe"], folder)
    log = os.path.join(folder, "log")
    if not refused or not os.path.isfile(log):
        return False
    with open(log) as f:
        return "(INJECTED)" in f.read()


@_in_scratch
def _prlimit(folder):
    """prlimit starts a program under the limit it is given."""
    return _tried(["prlimit", "--nofile=17", "--fsize=1024", "sh", "-c", "ulimit -n"], folder,
                  b"17")


@_in_scratch
def _stdbuf(folder):
    """stdbuf starts a program with its library in front, which takes the
    buffering it is given."""
    return _tried(["stdbuf", "-o0", "sh", "-c", 'printf %s "$_STDBUF_O"'], folder, b"0")


@_in_scratch
def _flock(folder):
    return _tried(["flock", "-o", "-x", "probe", "true"], folder)


@_in_scratch
def _mount_namespace(folder):
    """A mount namespace of the row's own, with a /dev of its own in it."""
    return _tried(["unshare", "-m", "sh", "-c", "mount -t tmpfs none /dev && exec true"], folder)


@_in_scratch
def _ordinary_user(folder):
    """An ordinary user's rights (as root, root's without its
    capabilities): a program runs with them, and a file that grants no one
    anything cannot be read with them."""
    path = os.path.join(folder, "closed")
    with open(path, "w") as f:
        f.write("closed\n")
    os.chmod(path, 0)
    return (bool(SETTINGS.unprivileged) and _tried([SETTINGS.unprivileged, "true"], folder)
            and not _tried([SETTINGS.unprivileged, "cat", path], folder))


def _full_device():
    """/dev/full refuses a write with ENOSPC."""
    try:
        with open("/dev/full", "wb", buffering=0) as full:
            full.write(b"x")
    except OSError as error:
        return error.errno == 28
    return False


def _process_states():
    try:
        with open(f"/proc/{os.getpid()}/stat") as f:
            return bool(f.read())
    except OSError:
        return False


@_in_scratch
def _input_waits(folder):
    """What a process of the program is blocked in can be read: started
    with nothing to read yet, vexaset is seen in /proc waiting for its
    input, in a call its architecture's numbers name. An emulated program
    is a process of the emulator."""
    if (SETTINGS.emulator or program_elf() is None or program_machine() not in INPUT_WAITS
            or not has("process-states")):
        return False
    program = launch.start(folder, launch.Launch(), stdin=subprocess.PIPE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        launch.wait_until(lambda: program_waits_under(program.pid), program, "a wait for input")
        return True
    except AssertionError:
        return False
    finally:
        launch.stop(program)
        program.stdin.close()


@_in_scratch
def _loop_device(folder):
    """A loop device can be made over a file, and a node of it elsewhere."""
    if os.geteuid() != 0:
        return False
    image = os.path.join(folder, "image")
    with open(image, "wb") as f:
        f.write(bytes(4096))
    try:
        device = attach_loop(image)
    except (OSError, subprocess.SubprocessError):
        return False
    try:
        os.mknod(os.path.join(folder, "node"), stat.S_IFBLK | 0o600, os.stat(device).st_rdev)
        return True
    except OSError:
        return False
    finally:
        detach_loop(device)


def attach_loop(image):
    """A loop device over the file `image`: its path under /dev."""
    return subprocess.run(["losetup", "--find", "--show", image], check=True, timeout=30,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip()


def detach_loop(device):
    subprocess.run(["losetup", "--detach", device], check=True, timeout=30,
                   stderr=subprocess.DEVNULL)


@_in_scratch
def _data_limit(folder):
    """A data limit that the program's own memory alone fills: the build
    names one (no sanitizer's shadow, no emulator's own memory), and
    vexaget runs under it."""
    limit = SETTINGS.data_limit_mib
    return bool(limit) and _tried(["prlimit", f"--data={limit << 20}", SETTINGS.vexaget,
                                   "--version"], folder)


@_in_scratch
def _chroot(folder):
    return os.geteuid() == 0 and _tried(["chroot", "/", "true"], folder)


def _runs_alone(program, args):
    """Whether `program` runs in a root folder that holds only it (and the
    emulator that runs it here), as a row in an empty root runs it: it
    needs nothing of the machine's, no C library either."""
    if not has("chroot"):
        return False
    with tempfile.TemporaryDirectory(prefix="vexaset-probe-") as root:
        try:
            done = launch.observe(launch.start(
                root, launch.Launch(program=program, args=args, empty_root=True),
                stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        except (OSError, subprocess.SubprocessError, AssertionError):
            return False
        return done.status == 0 and program.encode() in done.stdout


# Each capability: how it is tried, and what a row that needs it uses.
CAPABILITIES = {
    "strace": (_strace, "strace, following and failing the program's system calls"),
    "prlimit": (_prlimit, "prlimit, starting a program under a limit"),
    "stdbuf": (_stdbuf, "stdbuf, starting a program with its buffering set"),
    "flock": (_flock, "flock, holding a lock while a program runs"),
    "mount-namespace": (_mount_namespace, "unshare -m, a mount namespace of the row's own"),
    "ordinary-user": (_ordinary_user, "an ordinary user's rights (setpriv, as root)"),
    "/dev/full": (_full_device, "/dev/full"),
    "process-states": (_process_states, "the states of processes, in /proc"),
    "input-waits": (_input_waits, "the system call a process of the program waits in, in /proc"),
    "data-limit": (_data_limit, "a data limit that only the program's own memory counts"
                                " against (no sanitizer, no emulator)"),
    "chroot": (_chroot, "chroot, as root"),
    "loop-device": (_loop_device, "a loop device over a file (losetup, as root)"),
    "static-vexaset": (lambda: _runs_alone("vexaset", ("/?",)),
                       "vexaset running in an empty root, linked statically"),
    "static-vexaget": (lambda: _runs_alone("vexaget", ("--version",)),
                       "vexaget running in an empty root, linked statically"),
}


def describe(capability):
    return f"{capability} ({CAPABILITIES[capability][1]})"


@functools.cache
def has(capability):
    return CAPABILITIES[capability][0]()


def missing(needs):
    """The capabilities of `needs` that this machine lacks, by name."""
    unknown = set(needs) - CAPABILITIES.keys()
    if unknown:
        raise ValueError(f"no such capability: {', '.join(sorted(unknown))}")
    return [need for need in needs if not has(need)]


def required():
    """The capabilities that VEXASET_E2E_REQUIRE names, blanks or commas
    between them."""
    names = set(os.environ.get(REQUIRE_VARIABLE, "").replace(",", " ").split())
    unknown = names - CAPABILITIES.keys()
    if unknown:
        raise ValueError(f"{REQUIRE_VARIABLE}: no such capability: {', '.join(sorted(unknown))}")
    return names


def can_watch_input():
    """Natively, where /proc tells, a conversation types each answer once
    the program waits for it; elsewhere once its prompt has come."""
    return not on_windows() and has("input-waits")
