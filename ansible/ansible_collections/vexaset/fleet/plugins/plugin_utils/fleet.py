# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""What the settings and settings_info actions share, on the controller:
the parameters, checked before any host is touched; the commands that run
the host's own vexaset and vexaget in its shell, one round trip each; and
what their output says. Nothing here knows the block's bytes: vexaget
reads them, vexaset writes them."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import re
import shlex

SETTINGS_SPEC = {
    "path": {"type": "str", "required": True},
    "timeframe": {"type": "bool", "default": False},
    "start": {"type": "str"},
    "end": {"type": "str"},
    "timeout": {"type": "int", "required": True},
    "vexaset": {"type": "str", "default": "vexaset"},
    "vexaget": {"type": "str", "default": "vexaget"},
}
INFO_SPEC = {
    "path": {"type": "str", "required": True},
    "vexaget": {"type": "str", "default": "vexaget"},
}
LARGEST_TIMEOUT = 65535
SECONDS_OF_A_DAY = 86400
CLOCK = re.compile(r"^([0-9]{2}):([0-9]{2}):([0-9]{2})$")
# Between the outputs of the programs that one command runs.
MARK = "--- vexaset.fleet ---"


class ParameterError(ValueError):
    """A parameter that no host could take; its message names it."""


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


def read_command(path, vexaget):
    """In the folder `path`: vexaget's JSON, then its words."""
    program = shlex.quote(vexaget)
    return "cd -- %s && { %s --json; echo %s; %s; }" % (
        shlex.quote(path), program, shlex.quote(MARK), program)


def write_command(path, vexaset, vexaget, wanted):
    """In the folder `path`: the answers fed to vexaset, then the block read
    back as read_command reads it."""
    typed = " ".join(shlex.quote(answer) for answer in answers(wanted))
    feed = "printf '%%s\\n' %s | %s" % (typed, shlex.quote(vexaset))
    program = shlex.quote(vexaget)
    return "cd -- %s && { %s; echo %s; %s --json; echo %s; %s; }" % (
        shlex.quote(path), feed, shlex.quote(MARK), program, shlex.quote(MARK), program)


class HostFailure(Exception):
    """What the host said when it could not do what was asked."""


def parse_read(stdout, stderr):
    """The block vexaget read, as its JSON object, and its words; the
    host's own text when the file could not be read."""
    json_part, dummy, words = stdout.partition(MARK + "\n")
    try:
        [found] = json.loads(json_part)
    except ValueError:
        raise HostFailure(once(stderr) or stdout.strip() or "vexaget gave nothing")
    if "error" in found:
        raise HostFailure(once(stderr) or found["error"])
    return found, words


def once(text):
    """What both of vexaget's runs said, said once."""
    lines = text.strip().splitlines()
    half = len(lines) // 2
    return "\n".join(lines[:half] if lines[:half] == lines[half:] else lines)


def parse_write(stdout, stderr):
    """What vexaset said, and the block read back as parse_read gives it;
    HostFailure unless vexaset's own text says the block is in."""
    said, dummy, rest = stdout.partition(MARK + "\n")
    lines = said.splitlines()
    failed = [line for line in lines if line.startswith("Error")]
    if failed or "OK" not in lines:
        raise HostFailure("\n".join(failed) or said.strip() or stderr.strip()
                          or "vexaset gave nothing")
    return parse_read(rest, stderr)


def as_settings(found):
    """A JSON object of vexaget's without the file's name."""
    return dict((key, value) for key, value in found.items() if key != "file")


def in_words(wanted):
    """The settings in the words vexaget uses for them."""
    frame = ("on, %s to %s" % (wanted["start"], wanted["end"]) if wanted["timeframe"]
             else "off")
    unit = "second" if wanted["timeout"] == 1 else "seconds"
    return "time frame: %s\ntimeout: %d %s\n" % (frame, wanted["timeout"], unit)
