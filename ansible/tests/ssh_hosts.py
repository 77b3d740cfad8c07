"""Hosts reached over real SSH, as Ansible users reach theirs: Debian's
sshd, one per host, on a loopback address and a port of its own, with host
keys, a client key and a known_hosts made for the run. A host logs in as
root (login shell bash) or as a user of the run's own with another login
shell (zsh, dash, fish, csh, tcsh), who becomes root through sudo; a
rescue host is a
ChrootDirectory login into a root folder that holds only a static busybox
as /bin/sh, the static programs and vexa.sys. Everything started is
stopped by stop(): the sshd's, the controller's ControlPersist masters,
the users and their sudo rule. The processes below an sshd come from the
end-to-end harness (tests/e2e/processes.py), which its importer puts on
the path."""

import os
import pwd
import shutil
import signal
import socket
import subprocess
import time

from processes import descendants

# The kinds of host, one letter each: a root login (bash); a user of the
# run's with fish, csh, tcsh, zsh or dash who becomes root; a Python-less
# ChrootDirectory login.
ROOT, FISH_USER, CSH_USER, TCSH_USER, ZSH_USER, DASH_USER, RESCUE = "r", "f", "k", "t", "z", "d", "c"
# The run's own users, by the kind of host they log in to: the name, the
# login shell, and whether sudo makes them root without a password.
ACCOUNTS = {FISH_USER: ("vexafleet-fish", "/usr/bin/fish", True),
            CSH_USER: ("vexafleet-csh", "/usr/bin/csh", True),
            TCSH_USER: ("vexafleet-tcsh", "/usr/bin/tcsh", True),
            ZSH_USER: ("vexafleet-zsh", "/usr/bin/zsh", True),
            DASH_USER: ("vexafleet-dash", "/usr/bin/dash", True),
            RESCUE: ("vexafleet-sh", "/bin/sh", False)}
USERS = {user: (shell, sudo) for user, shell, sudo in ACCOUNTS.values()}
LOGINS = dict({ROOT: "root"}, **{kind: user for kind, (user, _, _) in ACCOUNTS.items()})
SUDOERS = "/etc/sudoers.d/vexafleet-test"
FIRST_PORT = 22000


def lacking():
    """What this machine lacks for SSH hosts, in words."""
    needs = [tool for tool in ("sshd", "ssh", "ssh-keygen", "useradd", "userdel", "sudo", "busybox")
             if shutil.which(tool) is None
             and not os.path.exists("/usr/sbin/" + tool)]
    # The users' login shells, where they log in with them.
    needs += [os.path.basename(shell) for _, shell, _ in ACCOUNTS.values()
              if not os.path.exists(shell)]
    if os.geteuid() != 0:
        needs.append("root, to start sshd hosts and their users")
    return needs


def run(*command, **options):
    return subprocess.run(list(command), check=True, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, **options)


class Host:
    def __init__(self, name, address, port, user, folder, chroot):
        self.name, self.address, self.port, self.user = name, address, port, user
        self.folder, self.chroot = folder, chroot
        self.become = USERS.get(user, ("", False))[1]

    @property
    def path(self):
        """The folder of vexa.sys as the host's shell sees it."""
        return "/srv" if self.chroot else self.folder


class SshHosts:
    """`kinds`: one letter a host, of those above."""

    def __init__(self, top, kinds, programs):
        self.top, self.programs, self.hosts, self.daemons = top, programs, [], []
        # The users read their authorized keys themselves.
        os.chmod(top, 0o755)
        self.control = os.path.join(top, "cp")
        os.makedirs(self.control)
        self.add_users()
        run("ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(top, "client"))
        with open(os.path.join(top, "client.pub")) as f:
            client_key = f.read()
        known = []
        for number, kind in enumerate(kinds):
            host = self.make_host(number, kind, client_key)
            known.append("[%s]:%d %s" % (host.address, host.port, self.host_key(host)))
        with open(os.path.join(top, "known_hosts"), "w") as f:
            f.write("\n".join(known) + "\n")
        for host in self.hosts:
            self.start(host)
        for host in self.hosts:
            self.wait_for(host)

    def add_users(self):
        for user, (shell, dummy) in USERS.items():
            subprocess.run(["userdel", user], stderr=subprocess.DEVNULL)
            # No password, and not locked: sshd refuses any key of a locked account.
            run("useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                "--shell", shell, "--password", "*", user)
        with open(SUDOERS, "w") as f:
            for user, (dummy, sudo) in USERS.items():
                if sudo:
                    f.write("%s ALL=(root) NOPASSWD: ALL\n" % user)
        os.chmod(SUDOERS, 0o440)

    def make_host(self, number, kind, client_key):
        name = "s%03d" % number
        base = os.path.join(self.top, name)
        chroot = kind == RESCUE
        user = LOGINS[kind]
        folder = os.path.join(base, "root", "srv") if chroot else os.path.join(base, "srv")
        os.makedirs(folder)
        if chroot:
            root = os.path.join(base, "root")
            os.makedirs(os.path.join(root, "bin"))
            shutil.copy2(shutil.which("busybox"), os.path.join(root, "bin", "sh"))
            for program in ("vexaset", "vexaget"):
                shutil.copy2(self.programs[program], os.path.join(root, program))
            entry = pwd.getpwnam(user)
            os.chown(folder, entry.pw_uid, entry.pw_gid)
        run("ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(base, "host_key"))
        with open(os.path.join(base, "authorized_keys"), "w") as f:
            f.write(client_key)
        os.chmod(os.path.join(base, "authorized_keys"), 0o644)
        host = Host(name, "127.0.1.%d" % (number + 1), FIRST_PORT + number, user, folder, chroot)
        with open(os.path.join(base, "sshd_config"), "w") as f:
            f.write("ListenAddress %s:%d\nHostKey %s\nPidFile %s\nAuthorizedKeysFile %s\n"
                    "PermitRootLogin prohibit-password\nPasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
                    "AllowUsers %s\n"
                    % (host.address, host.port, os.path.join(base, "host_key"),
                       os.path.join(base, "sshd.pid"), os.path.join(base, "authorized_keys"),
                       user))
            if chroot:
                f.write("ChrootDirectory %s\n" % os.path.join(base, "root"))
        self.hosts.append(host)
        return host

    def hand_over(self, host):
        """The host's vexa.sys given to its login user where no sudo makes
        that user root (the rescue hosts' own user)."""
        if host.chroot:
            entry = pwd.getpwnam(host.user)
            os.chown(os.path.join(host.folder, "vexa.sys"), entry.pw_uid, entry.pw_gid)

    def host_key(self, host):
        with open(os.path.join(self.top, host.name, "host_key.pub")) as f:
            return " ".join(f.read().split()[:2])

    def start(self, host):
        os.makedirs("/run/sshd", exist_ok=True)
        config = os.path.join(self.top, host.name, "sshd_config")
        self.daemons.append(subprocess.Popen(
            [shutil.which("sshd") or "/usr/sbin/sshd", "-D", "-f", config,
             "-E", os.path.join(self.top, host.name, "sshd.log")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def wait_for(self, host, seconds=60):
        """Until the host's sshd accepts a connection."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                with socket.create_connection((host.address, host.port), timeout=5):
                    return
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def inventory_line(self, host):
        words = ["ansible_host=%s" % host.address, "ansible_port=%d" % host.port,
                 "ansible_user=%s" % host.user,
                 "ansible_ssh_private_key_file=%s" % os.path.join(self.top, "client"),
                 "ansible_ssh_common_args='-o UserKnownHostsFile=%s'"
                 % os.path.join(self.top, "known_hosts"),
                 "vexa_path=%s" % host.path]
        if host.chroot:
            words += ["vexaset_program=/vexaset", "vexaget_program=/vexaget"]
        if host.become:
            words.append("ansible_become=true")
        return "%s %s" % (host.name, " ".join(words))

    def environment(self):
        """What ansible-playbook needs to keep its masters in the run's folder."""
        return {"ANSIBLE_SSH_CONTROL_PATH_DIR": self.control}

    def exit_masters(self):
        """The controller's ControlPersist masters told to exit."""
        for socket_file in os.listdir(self.control):
            subprocess.run(["ssh", "-O", "exit", "-o", "ControlPath=%s"
                            % os.path.join(self.control, socket_file), "unused"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def quiesce(self, seconds=120):
        """Until no host runs a session: the masters gone, and every
        command that was under way on a host ended with it."""
        self.exit_masters()
        deadline = time.monotonic() + seconds
        while any(descendants(daemon.pid) for daemon in self.daemons):
            if time.monotonic() > deadline:
                raise TimeoutError("sessions still run on the hosts")
            time.sleep(0.05)

    def end_sessions(self):
        """Every session the sshd's forked ended: one whose client was cut
        off would otherwise wait for its connection to time out."""
        self.exit_masters()
        for daemon in self.daemons:
            for pid in descendants(daemon.pid):
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass

    def stop(self):
        self.end_sessions()
        for daemon in self.daemons:
            daemon.terminate()
        for daemon in self.daemons:
            daemon.wait()
        for user in USERS:
            subprocess.run(["userdel", user], stderr=subprocess.DEVNULL)
        if os.path.exists(SUDOERS):
            os.remove(SUDOERS)
