# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""What the settings and settings_info actions share, on the controller:
the parameters' values, checked before any host is touched; the steps
that run the host's own vexaset and vexaget in its shell, one round trip
each, and what their output says, with or without a terminal. Nothing
here knows the block's bytes: vexaget reads them, vexaset writes them."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import collections
import json
import re
import shlex

LARGEST_TIMEOUT = 65535
CLOCK = re.compile(r"^([0-9]{2}):([0-9]{2}):([0-9]{2})$")
# Between the outputs of the programs that one command runs.
MARK = "--- vexaset.fleet ---"
# Before the command's own output: what a login prints before the command
# runs (a terminal title, a greeting) stands above it and is read past.
BEGIN = MARK + " begin"


class ParameterError(ValueError):
    """A parameter that no host could take; its message names it."""


def refuse_coercions(args, argument_spec):
    """The task's raw parameters that Ansible's types would turn into what
    the user did not mean, refused naming them: a boolean is no number and
    no name (Python's bool is an int, so yes would be a timeout of 1), and
    an unquoted time in YAML is a number of seconds (01:00:00 is 3600)."""
    for name, value in sorted(args.items()):
        kind = argument_spec.get(name, {}).get("type")
        if isinstance(value, bool) and kind in ("int", "str"):
            raise ParameterError("%s: %r is a boolean, not %s"
                                 % (name, value, "a number" if kind == "int" else "a text"))
        if name in ("start", "end") and isinstance(value, int):
            raise ParameterError("%s: YAML read an unquoted time as the number %d; quote it,"
                                 " as %s: '%s'" % (name, value, name, clock(value)))


def seconds_of(name, text):
    """hh:mm:ss within a day, as seconds since midnight."""
    found = CLOCK.match(text or "")
    if not found:
        raise ParameterError("%s: %r is not a time of day as hh:mm:ss" % (name, text))
    hours, minutes, seconds = (int(part) for part in found.groups())
    if hours > 23 or minutes > 59 or seconds > 59:
        raise ParameterError("%s: %r is not a time of day (00:00:00 to 23:59:59)" % (name, text))
    return hours * 3600 + minutes * 60 + seconds


def clock(seconds):
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def wanted_settings(params):
    """The settings the task asks for, as vexaget's JSON states a block
    (without the file's name)."""
    timeout = params["timeout"]
    if not 0 <= timeout <= LARGEST_TIMEOUT:
        raise ParameterError("timeout: %d is not from 0 to %d" % (timeout, LARGEST_TIMEOUT))
    if params["timeframe"]:
        for name in ("start", "end"):
            if params.get(name) is None:
                raise ParameterError("%s: required when timeframe is true" % name)
        start, end = seconds_of("start", params["start"]), seconds_of("end", params["end"])
        if start >= end:
            raise ParameterError("start: %s is not before end %s" % (params["start"], params["end"]))
    else:
        for name in ("start", "end"):
            if params.get(name) is not None:
                raise ParameterError("%s: given, but timeframe is false" % name)
        start = end = 0
    return {"valid": True, "timeframe": bool(params["timeframe"]), "start": clock(start),
            "start_seconds": start, "end": clock(end), "end_seconds": end, "timeout": timeout}


def answers(wanted):
    """The answers that make vexaset write `wanted`, one a line."""
    if wanted["timeframe"]:
        return [u"y", wanted["start"], wanted["end"], str(wanted["timeout"])]
    return [u"n", str(wanted["timeout"])]


def in_folder(path, steps):
    """`steps` run in the folder `path`, everything they print on standard
    output: over SSH with a terminal, Ansible's default, the host's standard
    error comes back merged into it anyway, so the output reads the same
    either way. First a line BEGIN, on a line of its own whatever the login
    printed before it."""
    return "echo; echo %s; { cd -- %s && { %s }; } 2>&1" % (
        shlex.quote(BEGIN), shlex.quote(path), " ".join(steps))


def program_step(command):
    """`command`, its standard output as it comes, then what it wrote to
    standard error, held until it has ended so that no error line breaks
    into a line of its output, then a line MARK STATUS."""
    return ('{ err=$(%s 2>&1 >&3); status=$?; [ -z "$err" ] || printf \'%%s\\n\' "$err";'
            ' echo %s "$status"; } 3>&1;' % (command, shlex.quote(MARK)))


def read_command(path, vexaget):
    """In the folder `path`: vexaget's JSON."""
    return in_folder(path, [program_step("%s --json" % shlex.quote(vexaget))])


def writable_command(path):
    """In the folder `path`: whether vexa.sys can be written, as vexaset
    will open it; only where it cannot (and it is there, so that nothing
    is made), an open for appending, which fails and says why in the
    system's words. Nothing is written either way."""
    return in_folder(path, ["test -w vexa.sys || { test -e vexa.sys && true >> vexa.sys; };"
                            " echo %s $?;" % shlex.quote(MARK)])


# What vexaget --answers prints, its errors included: the answers that
# make vexaset write a block (the time frame on or off, a timeout of one
# to five digits), or the bytes of a block vexaset cannot have written.
# Each is a sh case pattern, $nl a line end.
CLOCK_PATTERN = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"
TIMEOUT_PATTERNS = ["[0-9]" * digits for digits in range(1, 6)]
ANSWERS_PATTERNS = (["y\"$nl\"%s\"$nl\"%s\"$nl\"%s" % (CLOCK_PATTERN, CLOCK_PATTERN, timeout)
                     for timeout in TIMEOUT_PATTERNS]
                    + ["n\"$nl\"%s" % timeout for timeout in TIMEOUT_PATTERNS]
                    + ["'not a block vexaset writes: '"
                       + "' '".join(["[0-9a-f][0-9a-f]"] * 16)])


def converge_command(path, vexaset, vexaget, wanted):
    """In the folder `path`, in one round trip: vexaget's JSON; then, where
    the file could be read: a line MARK same where vexaget's answers for it
    are the wanted ones; the answers fed to vexaset and the block read back
    as read_command reads it where they are vexaget's answers for another
    block; else what it printed and a line MARK kept: nothing is written
    unless vexaget has shown what the file holds."""
    typed = "printf '%%s\\n' %s" % " ".join(shlex.quote(answer) for answer in answers(wanted))
    program = shlex.quote(vexaget)
    feed = "%s | %s" % (typed, shlex.quote(vexaset))
    # Its errors in what is compared (never equal to answers): a rescue
    # host may have no /dev/null to send them to.
    decide = ('if [ "$status" -le 1 ]; then nl=$(printf \'\\nx\'); nl=${nl%%x};'
              ' said=$(%s --answers 2>&1); case $said in "$(%s)") echo %s;;'
              ' %s) { %s %s };;'
              ' *) printf \'%%s\\n\' "$said"; echo %s;; esac; else echo %s; fi;'
              % (program, typed, shlex.quote(SAME), "|".join(ANSWERS_PATTERNS),
                 program_step(feed), program_step("%s --json" % program),
                 shlex.quote(KEPT), shlex.quote(KEPT)))
    return in_folder(path, [program_step("%s --json" % program), decide])


def portable(command):
    """`command` in a form that every login shell passes on unchanged to
    the /bin/sh that Ansible starts it in (sh, bash, zsh, busybox ash, fish
    and csh alike): each byte an octal escape that printf turns back into
    it, so that no backslash, quote, ! or $ of a path or a name reaches a
    login shell that would read it otherwise."""
    escaped = "".join("\\%03o" % byte for byte in command.encode("utf-8"))
    return "eval \"$(printf '%s')\"" % escaped


# One round trip to a host: the command, and what reads its output,
# parse(stdout, stderr).
Step = collections.namedtuple("Step", "command parse")


def read_step(params):
    """vexaget's JSON of the file, as parse_read reads it."""
    vexaget = params["vexaget"]
    return Step(read_command(params["path"], vexaget),
                lambda stdout, stderr: parse_read(stdout, stderr, vexaget))


def writable_step(params):
    """Whether the file can be written, as parse_writable reads it."""
    return Step(writable_command(params["path"]), parse_writable)


def converge_step(params, wanted):
    """The converge to `wanted`, as parse_converge reads it."""
    vexaset, vexaget = params["vexaset"], params["vexaget"]
    return Step(converge_command(params["path"], vexaset, vexaget, wanted),
                lambda stdout, stderr: parse_converge(stdout, stderr, vexaset, vexaget, wanted))


class HostFailure(Exception):
    """What the host said when it could not do what was asked."""


# The shell's statuses for a program it could not run.
NOT_RUN = (126, 127)
PART_END = re.compile("^" + re.escape(MARK) + " ([0-9]+)$")
# The end of a converge that wrote nothing: it found the wanted settings,
# or what vexaget printed showed nothing of the file.
SAME = MARK + " same"
KEPT = MARK + " kept"
ENDS = {SAME: "same", KEPT: "kept"}


def parts_of(stdout, stderr, count):
    """The output of each of `count` programs, as (lines, status), the
    status a number or, for a converge that wrote nothing, the word of its
    end ("same", "kept"), from the host's output with any line ends (a
    terminal's CR LF too), read from the line BEGIN on where there is one;
    HostFailure with what the host said when fewer ran (the folder could
    not be entered, or the connection ended)."""
    lines = [line.rstrip("\r") for line in stdout.replace("\r\n", "\n").split("\n")]
    if BEGIN in lines:
        lines = lines[lines.index(BEGIN) + 1:]
    parts, current = [], []
    for line in lines:
        end = PART_END.match(line)
        if end or line in ENDS:
            parts.append((current, int(end.group(1)) if end else ENDS[line]))
            current = []
        elif line:
            current.append(line)
    if len(parts) < count:
        said = [line for line in lines if line] or stderr.strip().splitlines()
        raise HostFailure("\n".join(said) or "the host printed nothing")
    for said, status in parts:
        if status in NOT_RUN:
            raise HostFailure("\n".join(said) or "the host could not run the program")
    return parts


def parse_writable(stdout, stderr):
    """Nothing when vexa.sys can be written; HostFailure with the host's
    reason when it cannot."""
    [(said, status)] = parts_of(stdout, stderr, 1)
    if status:
        raise HostFailure("vexa.sys cannot be written, so the run would fail: %s"
                          % ("\n".join(said) or "test -w says so"))


def foreign(program, said, kind):
    """The failure of a program whose output is not what `kind` prints."""
    if not said:
        return HostFailure("%s printed nothing, not what %s prints" % (program, kind))
    return HostFailure("%s printed %r, not what %s prints" % (program, said[0], kind))


def vexaget_found(program, said):
    """The one file's object in vexaget's JSON, and the other lines (its
    errors), from what `program` printed."""
    for index in range(len(said) - 1, -1, -1):
        try:
            found = json.loads(said[index])
        except ValueError:
            continue
        if isinstance(found, list) and len(found) == 1 and isinstance(found[0], dict) \
                and "file" in found[0]:
            return found[0], said[:index] + said[index + 1:]
    raise foreign(program, said, "vexaget")


def parse_read(stdout, stderr, vexaget="vexaget"):
    """The block `vexaget` read, as its JSON object; the host's own text
    when the file could not be read."""
    [(said, dummy)] = parts_of(stdout, stderr, 1)
    return checked_read(vexaget, said)


def checked_read(vexaget, said):
    found, errors = vexaget_found(vexaget, said)
    if "error" in found:
        raise HostFailure("\n".join(errors) or found["error"])
    return found


BANNER = re.compile(r"^vexaset [0-9]+\.[0-9]+\.[0-9]+, sets the time frame")


def parse_converge(stdout, stderr, vexaset, vexaget, wanted):
    """The block before and after a converge, and whether it was written;
    HostFailure as parse_read fails, or unless vexaset's own text says the
    block is in."""
    parts = parts_of(stdout, stderr, 2)
    before = checked_read(vexaget, parts[0][0])
    if parts[1][1] == "kept":
        raise foreign(vexaget, parts[1][0], "vexaget --answers")
    if parts[1][1] == "same":
        if not before.get("valid") or as_settings(before) != wanted:
            raise HostFailure("%s --answers gives the wanted settings, but its JSON %s"
                              % (vexaget, as_settings(before)))
        return before, before, False
    if len(parts) < 3:
        said = parts[1][0]
        raise HostFailure("nothing came back after vexaset's %r" % said[-1] if said
                          else "nothing came back after vexaset")
    return before, written(parts[1][0], parts[2][0], vexaset, vexaget), True


def written(said, read_back, vexaset, vexaget):
    if not any(BANNER.match(line) for line in said):
        raise foreign(vexaset, said, "vexaset")
    failed = [line for line in said if line.startswith("Error")]
    if failed or "OK" not in said:
        raise HostFailure("\n".join(failed) or "\n".join(said))
    return checked_read(vexaget, read_back)


def words_of(found):
    """A block as vexaget's words say it: the settings, or the bytes of a
    block vexaset cannot have written."""
    if found.get("valid"):
        return in_words(found)
    block = found.get("block", "")
    return "not a block vexaset writes: %s\n" % " ".join(
        block[index:index + 2] for index in range(0, len(block), 2))


def as_settings(found):
    """A JSON object of vexaget's without the file's name."""
    return dict((key, value) for key, value in found.items() if key != "file")


def in_words(wanted):
    """The settings in the words vexaget uses for them."""
    frame = ("on, %s to %s" % (wanted["start"], wanted["end"]) if wanted["timeframe"]
             else "off")
    unit = "second" if wanted["timeout"] == 1 else "seconds"
    return "time frame: %s\ntimeout: %d %s\n" % (frame, wanted["timeout"], unit)
