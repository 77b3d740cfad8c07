#!/usr/bin/env python3
"""Times vexaset.fleet over 50 SSH hosts (ansible/tests/ssh_hosts.py: one
sshd each on loopback, root, sudo and Python-less ChrootDirectory logins;
forks 10) against the floor: ansible -m raw -a true over the same hosts,
one round trip each. With every host already holding the settings (one
round trip each too), then with every host to change (the read, then the
write and its read-back); each with pipelining off (Ansible's default)
and on. Runs alternate which goes first; prints the median times and the
median of the paired ratios. Run as root (sshd hosts need it).

    python3 bench/fleet_ssh.py VEXASET VEXAGET [ROUNDS]   (static programs)
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ansible", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import ssh_hosts  # noqa: E402

# In tens of: seven root logins, a zsh and a dash user, a rescue login.
KINDS = "".join([ssh_hosts.ROOT] * 5 + [ssh_hosts.ZSH_USER, ssh_hosts.DASH_USER, ssh_hosts.RESCUE]
                + [ssh_hosts.ROOT] * 2) * 5
COLLECTIONS = os.path.join(HERE, "..", "ansible")


def inventory(hosts, top, pipelining):
    path = os.path.join(top, "inventory-%s.ini" % pipelining)
    with open(path, "w") as f:
        f.write("[fleet]\n")
        for host in hosts.hosts:
            f.write("%s ansible_ssh_pipelining=%s\n" % (hosts.inventory_line(host), pipelining))
        f.write("[fleet:vars]\nvexaset_program=%s\nvexaget_program=%s\n" % PROGRAMS)
    return path


def seconds(command, env):
    start = time.monotonic()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    global PROGRAMS
    PROGRAMS = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory(prefix="vexaset-bench-", dir="/run") as top:
        hosts = ssh_hosts.SshHosts(top, KINDS, {"vexaset": PROGRAMS[0],
                                                "vexaget": PROGRAMS[1]})
        try:
            for host in hosts.hosts:
                with open(os.path.join(host.folder, "vexa.sys"), "wb") as f:
                    f.write(bytes(600))
                hosts.hand_over(host)
            env = dict(os.environ, ANSIBLE_COLLECTIONS_PATH=COLLECTIONS,
                       **hosts.environment())
            play = os.path.join(top, "play.json")
            with open(play, "w") as f:
                json.dump([{"name": "bench", "hosts": "fleet", "gather_facts": False, "tasks": [
                    {"name": "settings", "vexaset.fleet.settings": {
                        "path": "{{ vexa_path }}", "timeout": "{{ timeout | int }}",
                        "vexaset": "{{ vexaset_program }}",
                        "vexaget": "{{ vexaget_program }}"}}]}], f)
            print("%-28s %8s %8s %8s" % ("", "play s", "raw s", "ratio"))
            for pipelining in ("false", "true"):
                path = inventory(hosts, top, pipelining)
                run = ["ansible-playbook", "-i", path, "--forks", "10", play]
                floor = ["ansible", "fleet", "-i", path, "--forks", "10", "-m", "raw",
                         "-a", "true"]
                for label, changing in (("unchanged", False), ("changing", True)):
                    plays, floors, ratios = [], [], []
                    for number in range(rounds):
                        # The round before: the settings to change from, or the same.
                        seconds(run + ["-e", "timeout=%d" % (2 * number)], env)
                        wanted = 2 * number + 1 if changing else 2 * number
                        if number % 2:
                            b = seconds(floor, env)
                            a = seconds(run + ["-e", "timeout=%d" % wanted], env)
                        else:
                            a = seconds(run + ["-e", "timeout=%d" % wanted], env)
                            b = seconds(floor, env)
                        plays.append(a)
                        floors.append(b)
                        ratios.append(a / b)
                    print("%-28s %8.2f %8.2f %8.2f" % (
                        "%s, pipelining %s" % (label, pipelining), statistics.median(plays),
                        statistics.median(floors), statistics.median(ratios)))
        finally:
            hosts.stop()


if __name__ == "__main__":
    main()
