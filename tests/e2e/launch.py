"""Starting a program under test as a row says, and what it did: the one
place where the tables and the machine's probes start vexaset and vexaget
(ansible/tests/fleet_plays.py starts them itself: through Ansible, and
directly, to lay a host's file and to learn the block it must see)."""

import dataclasses
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import time
from typing import Callable, Optional, Union

from run_settings import SETTINGS, on_windows
from transcript import normalise

# What the tables take from here, through kit.py.
__all__ = ["Launch", "Result", "observe", "start", "wait_until", "wine_prefix"]

# A command that runs the program's command line after its own, or a
# function of the row's scratch folder that gives it.
Wrapper = Union[list, tuple, Callable]


@dataclasses.dataclass(kw_only=True)
class Launch:
    """How the program is started."""
    args: tuple = ()
    # A command that runs the program's command line after its own; a Row
    # may give a function of its scratch folder that gives the command.
    wrapper: Wrapper = ()
    # With an ordinary user's rights (SETTINGS.unprivileged).
    unprivileged: bool = False
    # Typed at a Windows command prompt, its exe copied into the folder.
    via_cmd: bool = False
    # A Windows helper that starts the program, its exe copied into the
    # folder: its name in SETTINGS.helpers and the arguments after the
    # program's.
    helper: tuple = ()
    # In the Wine prefix whose programs open windows, on its X display.
    desktop: bool = False
    env: Optional[dict] = None
    # The data segment capped at SETTINGS.data_limit_mib.
    limit_data: bool = False
    # Which of the two programs: "vexaset" or "vexaget".
    program: str = "vexaset"
    # Copied into the scratch folder, with its emulator if it has one, and
    # run with that folder as the root: no C library, no /dev, no locale.
    empty_root: bool = False
    # The capabilities of the machine (capabilities.py) that the row needs.
    needs: tuple = ()


def in_root(folder, commands):
    """Each of `commands`, a program, copied into `folder`, as the path
    it has there once `folder` is the root."""
    inside = []
    for command_path in commands:
        name = os.path.basename(command_path)
        shutil.copy2(shutil.which(command_path) or command_path, os.path.join(folder, name))
        inside.append("/" + name)
    return inside


# The build's Wine prefixes.

def wine_prefix(variant):
    """The folder of the build's Wine prefix `variant` ("" the plain one)."""
    return SETTINGS.prefixes[variant]


def wine_launcher(variant):
    """The launcher's command line for the prefix `variant`."""
    return [*SETTINGS.launcher, "--prefix", wine_prefix(variant)]


def prefix_variant(launch):
    """Which of the build's Wine prefixes a launch (or a row) runs in."""
    return "unprivileged" if launch.unprivileged else "desktop" if launch.desktop else ""


def command(folder, launch):
    path, exe = getattr(SETTINGS, launch.program), launch.program + ".exe"
    program = [*SETTINGS.emulator, path, *launch.args]
    if launch.via_cmd or launch.helper:
        shutil.copy2(path, os.path.join(folder, exe))
    if launch.empty_root:
        program = ["chroot", folder, *in_root(folder, [*SETTINGS.emulator, path]), *launch.args]
    if launch.via_cmd:
        program = ["cmd", "/c", " ".join([exe, *launch.args])]
    elif launch.helper:
        name, *helper_args = launch.helper
        program = [SETTINGS.helpers[name], exe, *helper_args]
    if on_windows():
        # Around Wine alone, inside the launcher: never around a server.
        around = [word for part in launch.wrapper for word in ("--wrapper", part)]
        started = wine_launcher(prefix_variant(launch)) + around + program
    else:
        started = list(launch.wrapper) + program
    if launch.unprivileged:
        # An ordinary user's rights; its Wine prefix has a server started
        # the same way, since the server is what opens files there.
        started = [SETTINGS.unprivileged] + started
    return started


def environment(launch):
    env = dict(os.environ, **(launch.env or {}))
    if launch.desktop:
        with open(SETTINGS.display_file) as f:
            env["DISPLAY"] = f.read().strip()
    return env


def child_setup(launch):
    """What the child does before it becomes the program: takes what a shell
    hands a program, no signal blocked or ignored whatever this harness
    ignores itself, and a process group of its own, so that all it starts
    can be stopped with it."""
    limit = None
    if launch.limit_data and SETTINGS.data_limit_mib:
        limit = SETTINGS.data_limit_mib << 20

    def setup():
        os.setpgid(0, 0)
        signal.pthread_sigmask(signal.SIG_SETMASK, ())
        for number in signal.valid_signals():
            if number not in (signal.SIGKILL, signal.SIGSTOP):
                try:
                    signal.signal(number, signal.SIG_DFL)
                except (OSError, ValueError):
                    pass  # a signal the C library keeps for itself
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))
    return setup


def steps_file():
    """A file of its own in a folder of its own, which the Wine launcher
    names its steps in, as an ordinary user too; None natively."""
    if not on_windows():
        return None
    folder = tempfile.mkdtemp(prefix="vexaset-launch-")
    os.chmod(folder, 0o755)
    path = os.path.join(folder, "steps")
    with open(path, "w"):
        pass
    os.chmod(path, 0o666)
    return path


def last_step(path):
    """The last step the launcher began, and its file and folder gone."""
    if path is None:
        return None
    try:
        with open(path) as f:
            steps = f.read().splitlines()
        os.remove(path)
        os.rmdir(os.path.dirname(path))
    except FileNotFoundError:
        return None
    return steps[-1] if steps else "none: the launcher began no step"


def start(folder, launch, stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=None,
          plain=False):
    """The program started in `folder` (or `cwd`) as `launch` says, with
    its standard error on a pipe of its own unless `stderr` says otherwise.
    A `plain` start, four times as
    quick, is for the runs of a property, which meet no signal and no limit:
    a process group of its own, and the dispositions that Python itself
    sets back to their defaults, but the signal mask this harness has."""
    setup = dict(process_group=0) if plain else dict(preexec_fn=child_setup(launch))
    env, steps = environment(launch), steps_file()
    if steps:
        env["VEXASET_LAUNCH_STEPS"] = steps
    process = subprocess.Popen(command(folder, launch), stdin=stdin, stdout=stdout,
                               stderr=stderr, cwd=cwd or folder, env=env, **setup)
    process.launch_steps = steps
    return process


def stop(process):
    """Ends the program and whatever it started that is still there, and
    gives the last step of its launch, if a launcher named any."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()
    return last_step(getattr(process, "launch_steps", None))


@dataclasses.dataclass
class Result:
    """What the program did: its exit status, the bytes of its standard
    output and of its standard error, where it wrote to a terminal, what
    the terminal shows of them, and, under Wine, the last step its launch
    began: for a run that printed nothing, how far it got."""
    status: int
    stdout: bytes
    stderr: bytes = b""
    screen: Optional[str] = None
    launch_step: Optional[str] = None

    def printed_nothing(self):
        return not (self.stdout or self.stderr or self.screen)

    def text(self):
        """What it showed: the screen of its terminal, or standard output
        as text, its line ends made plain."""
        return self.screen if self.screen is not None else normalise(self.stdout)

    def error_text(self):
        """Standard error as text, its line ends made plain."""
        return normalise(self.stderr)


def without_tool_notes(stderr):
    """Standard error without what a wrapping tool says of itself."""
    return b"".join(line for line in (stderr or b"").splitlines(keepends=True)
                    if not line.startswith(b"strace: "))


def observe(process, answers=None):
    """Feeds `answers`, waits for the end, and gives what the program did."""
    try:
        out, err = process.communicate(answers, timeout=SETTINGS.timeout)
    except subprocess.TimeoutExpired:
        step = stop(process)
        raise AssertionError(f"still running after {SETTINGS.timeout} s"
                             f" (the launch's last step: {step})") from None
    return Result(process.returncode, out or b"", without_tool_notes(err),
                  launch_step=stop(process))


def wait_until(condition, process, what):
    """Waits for a state of the program, failing should it end first."""
    deadline = time.monotonic() + SETTINGS.timeout
    while not (found := condition()):
        if process.poll() is not None:
            raise AssertionError(f"ended before {what}")
        if time.monotonic() > deadline:
            raise AssertionError(f"never reached {what}")
        time.sleep(0.01)
    return found
