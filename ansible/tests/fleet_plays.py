#!/usr/bin/env python3
"""Real plays of vexaset.fleet, run by ansible-playbook against hosts on
this machine, each a folder of its own with its own vexa.sys:

    fleet_plays.py local VEXASET VEXAGET     50 hosts on the local connection, forks 10
    fleet_plays.py chroot VEXASET VEXAGET    root folders with a static shell, the
                                             static programs and vexa.sys, no Python
    fleet_plays.py ssh VEXASET VEXAGET       50 hosts over real SSH (ssh_hosts.py),
                                             the static programs on each

Every verdict is the play's own (its JSON callback's results per host)
and the bytes of each host's file. The exit status is VEXASET_SKIP_STATUS,
which the build sets (1 where nothing does), when the machine lacks what
the rows need (it says which)."""

import functools
import json
import os
import pwd
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

COLLECTIONS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The end-to-end harness's helpers: what a file holds once the block went
# in, and the processes below a process.
sys.path.insert(0, os.path.join(os.path.dirname(COLLECTIONS), "tests", "e2e"))
import ssh_hosts  # noqa: E402
from target import patched  # noqa: E402

SKIPPED = int(os.environ.get("VEXASET_SKIP_STATUS", "1"))
WANTED = {"timeframe": True, "start": "01:00:00", "end": "02:00:00", "timeout": 30}
ANSWERS = b"y\n01:00:00\n02:00:00\n30\n"
PROGRAMS = {}


def controller_says(program):
    """What `program` prints, run by the Python that runs the plays."""
    with open(shutil.which("ansible-playbook") or "/usr/bin/ansible-playbook") as f:
        python = f.readline()[2:].split()
    return subprocess.run(python + ["-c", program], stdout=subprocess.PIPE, check=True,
                          text=True).stdout.strip()


@functools.cache
def winrm_shell():
    """The shell type this ansible-core gives a winrm host (powershell up
    to 2.21, cmd from 2.22)."""
    return controller_says("from ansible.playbook.play_context import PlayContext\n"
                           "from ansible.plugins.loader import connection_loader\n"
                           "print(connection_loader.get('winrm', PlayContext(), None)._shell_type)")


@functools.cache
def shown_as(secret):
    """How this ansible-core shows a vaulted value in a task's result: as
    it is, or, from 2.22, masked wherever it stands."""
    return controller_says("secret = %r\n"
                           "try:\n"
                           "    from ansible.module_utils.secrets import mask_secrets, register_secret\n"
                           "except ImportError:\n"
                           "    print(secret)\n"
                           "else:\n"
                           "    print(mask_secrets(register_secret(secret)))" % secret)


# Hosts that Ansible treats as Windows, each by another of its marks, and
# the mark the refusal must name; a port on loopback where nothing listens,
# should anything try to connect.
WINDOWS_HOSTS = {
    "w-local-cmd": ("ansible_connection=local ansible_shell_type=cmd", "shell type is cmd"),
    "w-local-powershell": ("ansible_connection=local ansible_shell_type=powershell",
                           "shell type is powershell"),
    "w-ssh-cmd": ("ansible_connection=ssh ansible_host=127.0.0.1 ansible_port=9 "
                  "ansible_shell_type=cmd", "shell type is cmd"),
    # The shell that this ansible-core gives a winrm host, asked once the
    # plays run.
    "w-winrm": ("ansible_connection=winrm ansible_host=127.0.0.1 ansible_port=9", None),
    "w-psrp": ("ansible_connection=psrp ansible_host=127.0.0.1 ansible_port=9",
               "shell type is powershell"),
}


def vexaset_block(answers):
    """The 16 bytes vexaset writes for `answers`, as it writes them."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "vexa.sys"), "wb") as f:
            f.write(bytes(512))
        subprocess.run([PROGRAMS["vexaset"]], input=answers, cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "vexa.sys"), "rb") as f:
            return f.read()[496:512]


class Fleet:
    """Hosts in folders under `root`; with `chroot`, each a root folder of
    its own with only a static shell and the programs, reached through
    community.general.chroot."""

    def __init__(self, root, count, chroot=False, seed=29):
        self.root, self.chroot = root, chroot
        rng = random.Random(seed)
        self.hosts = ["h%03d" % n for n in range(count)]
        for host in self.hosts:
            folder = self.folder(host)
            os.makedirs(folder)
            with open(os.path.join(folder, "vexa.sys"), "wb") as f:
                f.write(rng.randbytes(rng.randrange(512, 800)))
            if chroot:
                self.make_root(host)

    def make_root(self, host):
        top = os.path.join(self.root, host)
        os.makedirs(os.path.join(top, "bin"))
        shutil.copy2(shutil.which("busybox"), os.path.join(top, "bin", "sh"))
        for name in ("vexaset", "vexaget"):
            shutil.copy2(PROGRAMS[name], os.path.join(top, name))

    def folder(self, host):
        return os.path.join(self.root, host, "srv") if self.chroot else os.path.join(self.root, host)

    def host_path(self, host):
        return "/srv" if self.chroot else self.folder(host)

    def target(self, host):
        return os.path.join(self.folder(host), "vexa.sys")

    def contents(self):
        found = {}
        for host in self.hosts:
            try:
                with open(self.target(host), "rb") as f:
                    found[host] = f.read()
            except OSError:
                found[host] = None
        return found

    def inventory(self, programs, others=None):
        """The fleet's hosts, and `others`: more hosts, each with the
        inventory's words for it."""
        path = os.path.join(self.root, "inventory.ini")
        with open(path, "w") as f:
            f.write("[fleet]\n")
            for host, words in (others or {}).items():
                f.write("%s %s\n" % (host, words))
            for host in self.hosts:
                if self.chroot:
                    f.write("%s ansible_connection=community.general.chroot ansible_host=%s "
                            "vexa_path=/srv\n" % (host, os.path.join(self.root, host)))
                else:
                    f.write("%s ansible_connection=local vexa_path=%s\n"
                            % (host, self.host_path(host)))
            f.write("[fleet:vars]\nvexaset_program=%s\nvexaget_program=%s\n" % programs)
        return path


def play(root, inventory, task, *options, check=False, popen=False, env=None):
    """ansible-playbook over the fleet with one task, or a list of tasks,
    or the text of a whole play; its JSON results (a list of them for a
    list)."""
    path = os.path.join(root, "play.yml")
    tasks = task if isinstance(task, list) else [task]
    with open(path, "w") as f:
        if isinstance(task, str):
            f.write(task)
        else:
            json.dump([{"name": "fleet", "hosts": "fleet", "gather_facts": False,
                        "tasks": tasks}], f)
    command = ["ansible-playbook", "-i", inventory, "--forks", "10", path, *options]
    if check:
        command.append("--check")
    env = dict(os.environ, ANSIBLE_COLLECTIONS_PATH=COLLECTIONS, ANSIBLE_STDOUT_CALLBACK="json",
               ANSIBLE_LOCALHOST_WARNING="False", ANSIBLE_NOCOLOR="1", **(env or {}))
    if popen:
        return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, process_group=0)
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=600)
    report = json.loads(done.stdout)
    results = [task["hosts"] for task in report["plays"][0]["tasks"]]
    if isinstance(task, list):
        return done.returncode, results + [{}] * (len(tasks) - len(results))
    return done.returncode, (results or [{}])[0]


def settings_task(**changes):
    args = dict(WANTED, path="{{ vexa_path }}", vexaset="{{ vexaset_program }}",
                vexaget="{{ vexaget_program }}")
    args.update(changes)
    return {"vexaset.fleet.settings": {k: v for k, v in args.items() if v is not None}}


def info_task():
    return {"vexaset.fleet.settings_info": {"path": "{{ vexa_path }}",
                                            "vexaget": "{{ vexaget_program }}"}}


def spy_program(folder):
    """A program that logs that it ran, and the log it writes."""
    log, spy = os.path.join(folder, "calls.log"), os.path.join(folder, "spy")
    with open(spy, "w") as f:
        f.write("#!/bin/sh\necho \"$0 $*\" >> %s\nexit 2\n" % log)
    os.chmod(spy, 0o755)
    return spy, log


def kill_part_way(test, running, before, contents):
    """The play `running` killed, its whole process group, once three hosts'
    files differ from `before` (as `contents()` reads them)."""
    try:
        deadline = time.monotonic() + 300
        while sum(c != before[h] for h, c in contents().items()) < 3:
            test.assertIsNone(running.poll(), "the play ended before it could be killed")
            test.assertLess(time.monotonic(), deadline)
            time.sleep(0.005)
    finally:
        os.killpg(running.pid, signal.SIGKILL)
        running.wait()


def changed_hosts(results):
    return sorted(host for host, result in results.items() if result.get("changed"))


class LocalFleet(unittest.TestCase):
    """50 hosts on the local connection, three of them with a file that
    cannot be updated."""
    maxDiff = None

    def setUp(self):
        self.holder = tempfile.TemporaryDirectory(prefix="vexaset-fleet-")
        self.fleet = Fleet(self.holder.name, 50)
        self.block = vexaset_block(ANSWERS)
        # Every other host holds the wanted settings already.
        self.same = self.fleet.hosts[::2]
        for host in self.same:
            subprocess.run([PROGRAMS["vexaset"]], input=ANSWERS, cwd=self.fleet.folder(host),
                           check=True, stdout=subprocess.DEVNULL)
        self.inventory = self.fleet.inventory((PROGRAMS["vexaset"], PROGRAMS["vexaget"]))

    def tearDown(self):
        for host in self.fleet.hosts:
            subprocess.run(["chattr", "-i", self.fleet.target(host)], stderr=subprocess.DEVNULL)
        self.holder.cleanup()

    def break_three(self):
        """A host whose file is missing, one whose file is immutable, one
        whose vexa.sys is a folder; the text each must fail with."""
        missing, immutable, folder = self.fleet.hosts[1], self.fleet.hosts[3], self.fleet.hosts[5]
        os.remove(self.fleet.target(missing))
        os.remove(self.fleet.target(folder))
        os.mkdir(self.fleet.target(folder))
        if subprocess.run(["chattr", "+i", self.fleet.target(immutable)],
                          stderr=subprocess.DEVNULL).returncode != 0:
            immutable = None
        failures = {missing: 'Error opening "vexa.sys" for reading.\nError code 0x2: ',
                    folder: 'Error reading "vexa.sys": not a regular file.'}
        if immutable:
            failures[immutable] = 'Error opening "vexa.sys" for read/write.\nError code 0x1: '
        return failures

    def test_check_run_again_and_failures(self):
        failures = self.break_three()
        before = self.fleet.contents()
        status, results = play(self.fleet.root, self.inventory, settings_task(), "--diff",
                               check=True)
        self.assertNotEqual(status, 0)
        self.assertEqual(self.fleet.contents(), before, "check mode changed a byte")
        # An immutable file reads as any other; check mode foresees that
        # writing it fails, and says why.
        unreadable = {host for host, text in failures.items() if "for reading" in text
                      or "not a regular file" in text}
        unwritable = set(failures) - unreadable
        differ = sorted(set(self.fleet.hosts) - set(self.same) - unreadable)
        self.assertEqual(changed_hosts(results), sorted(set(differ) - unwritable))
        for host in unreadable:
            self.assertTrue(results[host]["msg"].startswith(failures[host]), results[host])
        for host in unwritable:
            self.assertTrue(results[host].get("failed"), results[host])
            self.assertEqual(results[host]["msg"], "vexa.sys cannot be written, so the run would"
                             " fail: /bin/sh: 1: eval: cannot create vexa.sys: Operation not permitted")
        for host in set(differ) - unwritable:
            self.assertIn("time frame: on, 01:00:00 to 02:00:00", results[host]["diff"]["after"])
            self.assertIn("not a block vexaset writes: ", results[host]["diff"]["before"])

        status, results = play(self.fleet.root, self.inventory, settings_task())
        self.assertNotEqual(status, 0)
        after = self.fleet.contents()
        for host in self.fleet.hosts:
            if host in failures:
                self.assertTrue(results[host].get("failed"), host)
                self.assertTrue(results[host]["msg"].startswith(failures[host]),
                                results[host]["msg"])
                self.assertEqual(after[host], before[host])
            else:
                self.assertEqual(after[host], patched(before[host], self.block), host)
                self.assertEqual(results[host]["after"]["timeout"], 30)
        self.assertEqual(changed_hosts(results), sorted(set(differ) - set(failures)))

        status, results = play(self.fleet.root, self.inventory, settings_task())
        self.assertEqual(changed_hosts(results), [], "a second run changed hosts")
        self.assertEqual(self.fleet.contents(), after)

    def test_what_each_result_says(self):
        """Check mode over a host with other valid settings and over an
        unchanged host that cannot be written; diffs and their headers only
        with --diff; an OK from a vexaset whose block then reads otherwise."""
        other, locked, cheat = self.fleet.hosts[1], self.fleet.hosts[0], self.fleet.hosts[3]
        subprocess.run([PROGRAMS["vexaset"]], input=b"n\n5\n", cwd=self.fleet.folder(other),
                       check=True, stdout=subprocess.DEVNULL)
        locked_too = subprocess.run(["chattr", "+i", self.fleet.target(locked)],
                                    stderr=subprocess.DEVNULL).returncode == 0
        status, results = play(self.fleet.root, self.inventory,
                               settings_task(path="{{ vexa_path }}/"), "--diff", check=True)
        self.assertTrue(results[other]["changed"], results[other])
        header = self.fleet.folder(other) + "/vexa.sys"
        self.assertEqual((results[other]["diff"]["before_header"],
                          results[other]["diff"]["after_header"]), (header, header))
        self.assertEqual(results[other]["diff"]["before"], "time frame: off\ntimeout: 5 seconds\n")
        if locked_too:
            self.assertFalse(results[locked].get("failed"), results[locked])
            self.assertFalse(results[locked]["changed"])
        for host in self.fleet.hosts:
            self.assertFalse(results[host].get("failed"), results[host])
        subprocess.run(["chattr", "-i", self.fleet.target(locked)], stderr=subprocess.DEVNULL)
        status, results = play(self.fleet.root, self.inventory, settings_task())
        self.assertEqual(status, 0)
        self.assertFalse([host for host in results if "diff" in results[host]])
        fake = os.path.join(self.fleet.root, "fake-vexaset")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\ncat >/dev/null\necho 'vexaset 1.0.0, sets the time frame and "
                    "timeout in \"vexa.sys\"'\necho OK\n")
        os.chmod(fake, 0o755)
        with open(self.fleet.target(cheat), "r+b") as f:
            f.seek(496)
            f.write(bytes(16))
        status, results = play(self.fleet.root, self.inventory, settings_task(vexaset=fake))
        self.assertTrue(results[cheat]["msg"].startswith("read back, the block holds "),
                        results[cheat])

    def test_bad_parameters_touch_no_host(self):
        spy, log = spy_program(self.fleet.root)
        before = self.fleet.contents()
        cases = [
            ({"start": "1:00:00"}, "start"), ({"end": "24:00:00"}, "end"),
            ({"start": "02:00:00"}, "start"), ({"timeout": 65536}, "timeout"),
            ({"timeout": -1}, "timeout"), ({"timeframe": False}, "start"),
            ({"start": None, "end": None}, "start"), ({"bogus": 1}, "bogus"),
            ({"timeout": True}, "timeout"), ({"start": 3600}, "start"),
        ]
        for changes, named in cases:
            with self.subTest(changes):
                status, results = play(self.fleet.root, self.inventory,
                                       settings_task(vexaset=spy, vexaget=spy, **changes))
                self.assertNotEqual(status, 0)
                for host in self.fleet.hosts:
                    self.assertTrue(results[host].get("failed"))
                    self.assertIn(named, results[host]["msg"])
        self.assertFalse(os.path.exists(log), "a host's program ran")
        self.assertEqual(self.fleet.contents(), before)

    def test_a_run_killed_part_way(self):
        before = self.fleet.contents()
        new = {host: patched(content, self.block) for host, content in before.items()}
        running = play(self.fleet.root, self.inventory, settings_task(), popen=True)
        kill_part_way(self, running, before, self.fleet.contents)
        after = self.fleet.contents()
        for host in self.fleet.hosts:
            self.assertIn(after[host], (before[host], new[host]), host)
        self.assertLess(sum(after[h] == new[h] for h in self.fleet.hosts), len(self.fleet.hosts))

    def test_vaulted_values_in_the_task_and_from_vaulted_vars(self):
        """Used as their plain values; with no_log, as Ansible hides a
        result, nothing of them in any host's result, the diff's neither."""
        password = os.path.join(self.fleet.root, "vault-password")
        with open(password, "w") as f:
            f.write("a password of the run's\n")

        def vaulted(name, value):
            return subprocess.run(["ansible-vault", "encrypt_string", "--vault-password-file",
                                   password, "--name", name, value], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, check=True, text=True).stdout.rstrip() + "\n"

        def indented(text, blanks):
            return "".join(" " * blanks + line + "\n" for line in text.splitlines())

        def text(no_log):
            return ("- name: vaulted\n  hosts: fleet\n  gather_facts: false\n  vars:\n"
                    + indented(vaulted("vaulted_end", "02:00:00"), 4)
                    + "  tasks:\n    - no_log: %s\n      vexaset.fleet.settings:\n" % no_log
                    + "        path: '{{ vexa_path }}'\n        vexaset: '{{ vexaset_program }}'\n"
                      "        vexaget: '{{ vexaget_program }}'\n        timeframe: true\n"
                      "        end: '{{ vaulted_end }}'\n"
                    + indented(vaulted("start", "01:00:00") + vaulted("timeout", "30"), 8))
        before = self.fleet.contents()
        wanted = {h: patched(c, self.block) for h, c in before.items()}
        status, results = play(self.fleet.root, self.inventory, text(True),
                               "--vault-password-file", password, "--diff")
        self.assertEqual(status, 0, failures(results))
        self.assertEqual(self.fleet.contents(), wanted)
        differ = [h for h in self.fleet.hosts if before[h] != wanted[h]]
        self.assertEqual(changed_hosts(results), differ)
        for host in self.fleet.hosts:
            self.assertIn("censored", results[host])
            for value in ("01:00:00", "02:00:00", "y\\n"):
                self.assertNotIn(value, json.dumps(results[host]), host)
        status, results = play(self.fleet.root, self.inventory, text(False),
                               "--vault-password-file", password, "--diff")
        self.assertEqual((status, changed_hosts(results)), (0, []), failures(results))
        self.assertEqual(self.fleet.contents(), wanted)
        self.assertEqual(results[self.fleet.hosts[0]]["after"]["end"], shown_as("02:00:00"))

    def test_windows_hosts_are_refused_beside_converging_ones(self):
        spy, log = spy_program(self.fleet.root)
        windows = {host: "%s vexa_path=%s vexaset_program=%s vexaget_program=%s"
                   % (marks, self.fleet.root, spy, spy)
                   for host, (marks, dummy) in WINDOWS_HOSTS.items()}
        inventory = self.fleet.inventory((PROGRAMS["vexaset"], PROGRAMS["vexaget"]), windows)
        before = self.fleet.contents()
        for task in (settings_task(), info_task()):
            with self.subTest(task=list(task)[0]):
                status, results = play(self.fleet.root, inventory, task)
                self.assertNotEqual(status, 0)
                for host, (dummy, kind) in WINDOWS_HOSTS.items():
                    kind = kind or "shell type is %s" % winrm_shell()
                    self.assertTrue(results[host].get("failed"), results[host])
                    self.assertFalse(results[host].get("unreachable"), results[host])
                    self.assertIn("does not serve Windows hosts (its %s)" % kind,
                                  results[host]["msg"])
                for host in self.fleet.hosts:
                    self.assertFalse(results[host].get("failed"), results[host])
        self.assertEqual(self.fleet.contents(),
                         {h: patched(c, self.block) for h, c in before.items()})
        self.assertFalse(os.path.exists(log), "a program ran on a Windows host")

    def test_settings_info(self):
        status, results = play(self.fleet.root, self.inventory, info_task(), check=True)
        self.assertEqual(status, 0)
        for host in self.fleet.hosts:
            settings = results[host]["settings"]
            self.assertEqual(settings["valid"], host in self.same, host)
            self.assertFalse(results[host]["changed"])
        missing = self.fleet.hosts[7]
        os.remove(self.fleet.target(missing))
        status, results = play(self.fleet.root, self.inventory, info_task())
        self.assertNotEqual(status, 0)
        self.assertEqual((results[missing].get("failed"), results[missing]["changed"],
                          results[missing]["msg"]),
                         (True, False, 'Error opening "vexa.sys" for reading.\n'
                                       "Error code 0x2: No such file or directory"))
        self.assertNotIn("settings", results[missing])
        self.assertEqual(failures(results), {missing: results[missing]["msg"]})


class ChrootFleet(unittest.TestCase):
    """Hosts that are root folders with a static shell, the static programs
    and vexa.sys, and no Python, reached through chroot."""

    def test_converges_without_python(self):
        with tempfile.TemporaryDirectory(prefix="vexaset-rescue-") as root:
            fleet = Fleet(root, 3, chroot=True)
            for host in fleet.hosts:
                self.assertFalse(any("python" in name for name in os.listdir(
                    os.path.join(root, host, "bin"))))
            inventory = fleet.inventory(("/vexaset", "/vexaget"))
            block = vexaset_block(ANSWERS)
            before = fleet.contents()
            status, results = play(root, inventory, settings_task(), check=True)
            self.assertEqual((status, changed_hosts(results)), (0, fleet.hosts), results)
            self.assertEqual(fleet.contents(), before)
            status, results = play(root, inventory, settings_task())
            self.assertEqual((status, changed_hosts(results)), (0, fleet.hosts), results)
            self.assertEqual(fleet.contents(), {h: patched(c, block) for h, c in before.items()})
            status, results = play(root, inventory, settings_task())
            self.assertEqual((status, changed_hosts(results)), (0, []), results)


# 50 hosts over SSH, in tens of: two root logins (bash), users with fish,
# csh, tcsh, zsh and dash who become root through sudo, a Python-less
# ChrootDirectory login (busybox sh), two root logins more.
SSH_KINDS = "".join([ssh_hosts.ROOT] * 2
                    + [ssh_hosts.FISH_USER, ssh_hosts.CSH_USER, ssh_hosts.TCSH_USER,
                       ssh_hosts.ZSH_USER, ssh_hosts.DASH_USER, ssh_hosts.RESCUE]
                    + [ssh_hosts.ROOT] * 2) * 5
# An address on loopback where no sshd listens: a host unreachable from
# the start.
UNREACHABLE = ("gone ansible_host=127.0.1.250 ansible_port=%d ansible_user=root "
               "ansible_ssh_private_key_file=%s vexa_path=/srv")
NFT_TABLE = "vexaset_fleet_test"


class SshFleet(unittest.TestCase):
    """The plays over real SSH with Ansible's defaults (a terminal for each
    command, ControlPersist), and with a terminal or pipelining changed."""
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.holder = tempfile.TemporaryDirectory(prefix="vexaset-ssh-", dir="/run")
        cls.hosts = ssh_hosts.SshHosts(cls.holder.name, SSH_KINDS, PROGRAMS)

    @classmethod
    def tearDownClass(cls):
        cls.hosts.stop()
        cls.holder.cleanup()

    def setUp(self):
        rng = random.Random(31)
        for host in self.hosts.hosts:
            with open(self.target(host), "wb") as f:
                f.write(rng.randbytes(rng.randrange(512, 800)))
            self.hosts.hand_over(host)
        self.same = self.hosts.hosts[::3]
        for host in self.same:
            subprocess.run([PROGRAMS["vexaset"]], input=ANSWERS, cwd=host.folder, check=True,
                           stdout=subprocess.DEVNULL)
        self.block = vexaset_block(ANSWERS)

    @staticmethod
    def target(host):
        return os.path.join(host.folder, "vexa.sys")

    def contents(self):
        found = {}
        for host in self.hosts.hosts:
            with open(self.target(host), "rb") as f:
                found[host.name] = f.read()
        return found

    def inventory(self, *extra, unreachable=False):
        path = os.path.join(self.hosts.top, "inventory.ini")
        with open(path, "w") as f:
            f.write("[fleet]\n")
            for host in self.hosts.hosts:
                f.write("%s %s\n" % (self.hosts.inventory_line(host), " ".join(extra)))
            if unreachable:
                f.write(UNREACHABLE % (ssh_hosts.FIRST_PORT + 250,
                                       os.path.join(self.hosts.top, "client")) + "\n")
            f.write("[fleet:vars]\nvexaset_program=%s\nvexaget_program=%s\n"
                    % (PROGRAMS["vexaset"], PROGRAMS["vexaget"]))
        return path

    def play(self, inventory, *tasks, check=False, options=()):
        return play(self.hosts.top, inventory, list(tasks), *options, check=check,
                    env=self.hosts.environment())

    def test_check_converge_and_again_with_ansible_defaults(self):
        inventory = self.inventory(unreachable=True)
        before = self.contents()
        names = sorted(host.name for host in self.hosts.hosts)
        differ = sorted(set(names) - {host.name for host in self.same})
        status, [results] = self.play(inventory, settings_task(), check=True, options=["--diff"])
        self.assertNotEqual(status, 0)
        self.assertTrue(results["gone"].get("unreachable"), results["gone"])
        self.assertEqual(changed_hosts(results), differ)
        for name in names:
            self.assertFalse(results[name].get("failed"), results[name])
        for name in differ:
            self.assertIn("time frame: on, 01:00:00 to 02:00:00", results[name]["diff"]["after"])
        self.assertEqual(self.contents(), before, "check mode changed a byte")
        status, [results] = self.play(inventory, settings_task())
        self.assertEqual(changed_hosts(results), differ)
        self.assertEqual(self.contents(), {h: patched(c, self.block) for h, c in before.items()})
        status, [settings, info] = self.play(inventory, settings_task(), info_task())
        self.assertEqual(changed_hosts(settings), [])
        self.assertEqual(failures(settings), {"gone": settings["gone"]["msg"]})
        for host in self.hosts.hosts:
            self.assertEqual(info[host.name]["settings"]["timeout"], 30, info[host.name])

    def test_with_a_terminal_or_not_and_pipelining_on_or_off(self):
        for extra in (["ansible_ssh_use_tty=false"], ["ansible_ssh_pipelining=true"],
                      ["ansible_ssh_pipelining=true", "ansible_ssh_use_tty=false"]):
            with self.subTest(extra=extra):
                self.setUp()
                before = self.contents()
                status, [settings, info] = self.play(self.inventory(*extra), settings_task(),
                                                     info_task())
                self.assertEqual(status, 0, failures(settings))
                self.assertEqual(self.contents(),
                                 {h: patched(c, self.block) for h, c in before.items()})
                for host in self.hosts.hosts:
                    self.assertEqual(info[host.name]["settings"]["timeout"], 30)

    def test_failures_say_what_the_host_said(self):
        broken = self.hosts.hosts[1]
        os.remove(self.target(broken))
        status, [results] = self.play(self.inventory(), settings_task(vexaget="/bin/echo"),
                                      check=True)
        self.assertEqual(results[self.hosts.hosts[0].name]["msg"],
                         "/bin/echo printed '--json', not what vexaget prints")
        status, [results] = self.play(self.inventory(), settings_task())
        self.assertEqual(results[broken.name]["msg"], 'Error opening "vexa.sys" for reading.\n'
                         "Error code 0x2: No such file or directory")
        for host in self.hosts.hosts[2:]:
            self.assertFalse(results[host.name].get("failed"), results[host.name])

    def test_a_run_killed_part_way(self):
        before = self.contents()
        new = {host: patched(content, self.block) for host, content in before.items()}
        running = play(self.hosts.top, self.inventory(), [settings_task()], popen=True,
                       env=self.hosts.environment())
        try:
            kill_part_way(self, running, before, self.contents)
        finally:
            # Whatever was under way on a host ends before anything is read.
            self.hosts.quiesce()
        after = self.contents()
        for name in before:
            self.assertIn(after[name], (before[name], new[name]), name)
        self.assertLess(sum(after[h] == new[h] for h in before), len(before))
        status, [results] = self.play(self.inventory(), settings_task())
        self.assertEqual(failures(results), {})
        self.assertEqual(self.contents(), new)

    def test_a_folder_of_any_name_under_every_login_shell(self):
        """Each login shell passes the command on as it is: a folder whose
        name holds blanks, quotes, !, $, letters beyond ASCII and a last
        backslash, on every host."""
        name = "a b 'q' \"d\" !1 $HOME naïve €\\"
        before, paths = {}, {}
        for host in self.hosts.hosts:
            folder = os.path.join(host.folder, name)
            os.mkdir(folder)
            with open(os.path.join(folder, "vexa.sys"), "wb") as f:
                f.write(bytes(600))
            if host.chroot:
                entry = pwd.getpwnam(host.user)
                for path in (folder, os.path.join(folder, "vexa.sys")):
                    os.chown(path, entry.pw_uid, entry.pw_gid)
            before[host.name], paths[host.name] = bytes(600), os.path.join(folder, "vexa.sys")
        try:
            status, [results] = self.play(self.inventory(),
                                          settings_task(path="{{ vexa_path }}/" + name))
            self.assertEqual((status, failures(results)), (0, {}))
            for host in self.hosts.hosts:
                with open(paths[host.name], "rb") as f:
                    self.assertEqual(f.read(), patched(before[host.name], self.block), host.name)
        finally:
            for host in self.hosts.hosts:
                shutil.rmtree(os.path.join(host.folder, name))

    def test_bad_parameters_touch_no_host(self):
        spy, log = spy_program(self.hosts.top)
        before = self.contents()
        for changes, named in (({"timeout": True}, "timeout"), ({"start": 3600}, "start"),
                               ({"end": "24:00:00"}, "end"), ({"bogus": 1}, "bogus")):
            with self.subTest(changes):
                status, [results] = self.play(self.inventory(),
                                              settings_task(vexaset=spy, vexaget=spy, **changes))
                self.assertNotEqual(status, 0)
                for host in self.hosts.hosts:
                    self.assertTrue(results[host.name].get("failed"), results[host.name])
                    self.assertIn(named, results[host.name]["msg"])
        self.assertFalse(os.path.exists(log), "a host's program ran")
        self.assertEqual(self.contents(), before)

    def test_a_host_cut_off_part_way(self):
        if not nft("add", "table", "inet", NFT_TABLE):
            self.skipTest("needs nftables: nft could not add a table")
        try:
            cut = self.hosts.hosts[4]
            rule = ["add", "rule", "inet", NFT_TABLE, "output", "ip", "daddr", cut.address,
                    "tcp", "dport", str(cut.port), "reject", "with", "tcp", "reset"]
            self.assertTrue(nft("add", "chain", "inet", NFT_TABLE, "output",
                                "{ type filter hook output priority 0 ; }"))
            cut_off = {"ansible.builtin.command": {"argv": ["nft"] + rule},
                       "delegate_to": "localhost", "run_once": True,
                       "vars": {"ansible_connection": "local"}}
            before = self.contents()
            status, [read, dummy, settings] = self.play(self.inventory(), info_task(), cut_off,
                                                        settings_task())
            self.assertFalse(read[cut.name].get("failed"), read[cut.name])
            self.assertTrue(settings[cut.name].get("unreachable")
                            or settings[cut.name].get("failed"), settings[cut.name])
            after = self.contents()
            self.assertEqual(after[cut.name], before[cut.name])
            for host in self.hosts.hosts:
                if host is not cut:
                    self.assertEqual(after[host.name], patched(before[host.name], self.block))
        finally:
            nft("delete", "table", "inet", NFT_TABLE)
            self.hosts.end_sessions()


def failures(results):
    """The hosts that failed or could not be reached, and what they said."""
    return {host: result.get("msg") for host, result in results.items()
            if result.get("failed") or result.get("unreachable")}


def nft(*words):
    return subprocess.run(["nft", *words], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def lacking(kind):
    needs = [tool for tool in ("ansible-playbook",) if shutil.which(tool) is None]
    if kind == "ssh":
        needs += ssh_hosts.lacking()
    if kind == "chroot":
        if os.geteuid() != 0 or shutil.which("chroot") is None:
            needs.append("chroot, as root")
        if shutil.which("busybox") is None:
            needs.append("busybox, a static shell")
    return needs


def main():
    kind, vexaset, vexaget = sys.argv[1:4]
    PROGRAMS.update(vexaset=os.path.abspath(vexaset), vexaget=os.path.abspath(vexaget))
    needs = lacking(kind)
    if needs:
        print("skipped: needs " + ", ".join(needs))
        return SKIPPED
    group = {"local": LocalFleet, "chroot": ChrootFleet, "ssh": SshFleet}[kind]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(group)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
