# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import subprocess

import pytest

from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet


def params(**changes):
    base = {"path": "/srv", "timeframe": True, "start": "01:00:00", "end": "02:00:00",
            "timeout": 30, "vexaset": "vexaset", "vexaget": "vexaget"}
    base.update(changes)
    return base


@pytest.mark.parametrize("changes, wanted", [
    ({}, {"valid": True, "timeframe": True, "start": "01:00:00", "start_seconds": 3600,
          "end": "02:00:00", "end_seconds": 7200, "timeout": 30}),
    ({"timeframe": False, "start": None, "end": None, "timeout": 0},
     {"valid": True, "timeframe": False, "start": "00:00:00", "start_seconds": 0,
      "end": "00:00:00", "end_seconds": 0, "timeout": 0}),
    ({"start": "00:00:00", "end": "23:59:59", "timeout": 65535},
     {"valid": True, "timeframe": True, "start": "00:00:00", "start_seconds": 0,
      "end": "23:59:59", "end_seconds": 86399, "timeout": 65535}),
])
def test_the_settings_as_vexaget_states_them(changes, wanted):
    assert fleet.wanted_settings(params(**changes)) == wanted


@pytest.mark.parametrize("changes, named", [
    ({"start": "1:00:00"}, "start"), ({"start": "01:00"}, "start"),
    ({"start": "24:00:00"}, "start"), ({"end": "12:60:00"}, "end"),
    ({"end": "12:00:60"}, "end"), ({"end": " 02:00:00"}, "end"),
    ({"start": "02:00:00"}, "start"), ({"start": "03:00:00"}, "start"),
    ({"start": None}, "start"), ({"end": None}, "end"),
    ({"timeframe": False}, "start"), ({"timeframe": False, "start": None}, "end"),
    ({"timeout": 65536}, "timeout"), ({"timeout": -1}, "timeout"),
])
def test_what_no_host_could_take_names_its_parameter(changes, named):
    with pytest.raises(fleet.ParameterError) as refused:
        fleet.wanted_settings(params(**changes))
    assert str(refused.value).startswith(named + ":")


def test_the_answers_and_the_words_of_each_form():
    on = fleet.wanted_settings(params())
    off = fleet.wanted_settings(params(timeframe=False, start=None, end=None, timeout=1))
    assert fleet.answers(on) == ["y", "01:00:00", "02:00:00", "30"]
    assert fleet.answers(off) == ["n", "1"]
    assert fleet.in_words(on) == "time frame: on, 01:00:00 to 02:00:00\ntimeout: 30 seconds\n"
    assert fleet.in_words(off) == "time frame: off\ntimeout: 1 second\n"


def test_a_folder_and_programs_of_any_name_stay_words_of_their_own(tmp_path):
    """The shell gets each name as one word, whatever it holds: a name in
    the play cannot become a command on the host."""
    folder = tmp_path / "a b'$(touch pwned)\"; x"
    folder.mkdir()
    echo = tmp_path / "echo me"
    echo.write_text("#!/bin/sh\necho \"$# $PWD\"; cat\n")
    echo.chmod(0o755)
    wanted = fleet.wanted_settings(params())
    command = fleet.write_command(str(folder), str(echo), str(echo), wanted)
    done = subprocess.run(["sh", "-c", command], stdout=subprocess.PIPE, check=True, text=True)
    said = done.stdout.split(fleet.MARK + "\n")
    assert said[0] == "0 %s\ny\n01:00:00\n02:00:00\n30\n" % folder
    assert said[1] == "1 %s\n" % folder
    assert not (tmp_path / "pwned").exists() and not (folder / "pwned").exists()


JSON_ON = ('[{"file":"vexa.sys","valid":true,"timeframe":true,"start":"01:00:00",'
           '"start_seconds":3600,"end":"02:00:00","end_seconds":7200,"timeout":30}]\n')
WORDS_ON = "time frame: on, 01:00:00 to 02:00:00\ntimeout: 30 seconds\n"
MISSING = 'Error opening "vexa.sys" for reading.\nError code 0x2: No such file or directory\n'


def test_what_vexaget_read():
    found, words = fleet.parse_read(JSON_ON + fleet.MARK + "\n" + WORDS_ON, "")
    assert fleet.as_settings(found) == fleet.wanted_settings(params())
    assert words == WORDS_ON


@pytest.mark.parametrize("stdout, stderr, text", [
    ('[{"file":"vexa.sys","error":"open failed","code":2}]\n' + fleet.MARK + "\n",
     MISSING * 2, MISSING.strip()),
    ("", "sh: 1: cd: can't cd to /nope\n", "sh: 1: cd: can't cd to /nope"),
    (fleet.MARK + "\n", "sh: 1: vexaget: not found\n" * 2, "sh: 1: vexaget: not found"),
])
def test_what_the_host_said_when_it_could_not_read(stdout, stderr, text):
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_read(stdout, stderr)
    assert str(failed.value) == text


UPDATE = "Opening vexa.sys\nWriting...\nOK\nClosing vexa.sys\n"


def test_the_write_is_proven_by_vexaset_s_text_alone():
    read_back = JSON_ON + fleet.MARK + "\n" + WORDS_ON
    found, _ = fleet.parse_write("vexaset 1.0.0\n; Timer=30\n" + UPDATE + fleet.MARK + "\n"
                                 + read_back, "")
    assert found["timeout"] == 30
    refused = ('Opening vexa.sys\nError opening "vexa.sys" for read/write.\n'
               "Error code 0x1: Operation not permitted\n")
    for said, text in [(refused, 'Error opening "vexa.sys" for read/write.\n'
                                 "Error code 0x1: Operation not permitted"),
                       ('\nInput ended, "vexa.sys" was not changed.\n',
                        'Input ended, "vexa.sys" was not changed.')]:
        with pytest.raises(fleet.HostFailure) as failed:
            fleet.parse_write(said + fleet.MARK + "\n" + read_back, "")
        assert str(failed.value) == text
