# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import os
import shlex
import shutil
import subprocess

import pytest

from ansible_collections.vexaset.fleet.plugins.modules import settings
from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet
from ansible_collections.vexaset.fleet.plugins.plugin_utils.host_action import documented_spec

SETTINGS_SPEC = documented_spec(settings.__file__)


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


@pytest.mark.parametrize("changes, text", [
    ({"start": None}, "start: required when timeframe is true"),
    ({"timeframe": False}, "start: given, but timeframe is false"),
    ({"timeout": 65536}, "timeout: 65536 is not from 0 to 65535"),
    ({"start": "02:00:00"}, "start: 02:00:00 is not before end 02:00:00"),
])
def test_each_refusal_says_why(changes, text):
    with pytest.raises(fleet.ParameterError) as refused:
        fleet.wanted_settings(params(**changes))
    assert str(refused.value) == text


def test_the_answers_and_the_words_of_each_form():
    on = fleet.wanted_settings(params())
    off = fleet.wanted_settings(params(timeframe=False, start=None, end=None, timeout=1))
    assert fleet.answers(on) == ["y", "01:00:00", "02:00:00", "30"]
    assert fleet.answers(off) == ["n", "1"]
    assert fleet.in_words(on) == "time frame: on, 01:00:00 to 02:00:00\ntimeout: 30 seconds\n"
    assert fleet.in_words(off) == "time frame: off\ntimeout: 1 second\n"


def run(command, cwd):
    return subprocess.run(["sh", "-c", command], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True, text=True, cwd=cwd)


def test_a_folder_and_programs_of_any_name_stay_words_of_their_own(tmp_path):
    """The shell gets each name as one word, whatever it holds: a name in
    the play cannot become a command on the host."""
    folder = tmp_path / "a b'$(touch pwned)\"; x"
    folder.mkdir()
    echo = tmp_path / "echo me"
    echo.write_text("#!/bin/sh\necho \"$# $PWD\"; cat\n")
    echo.chmod(0o755)
    wanted = fleet.wanted_settings(params())
    done = run(fleet.converge_command(str(folder), str(echo), str(echo), wanted), tmp_path)
    assert done.stdout == ("\n%s\n1 %s\n%s 0\n1 %s\n%s\n"
                           % (fleet.BEGIN, folder, fleet.MARK, folder, fleet.KEPT))
    answers = tmp_path / "answers"
    answers.write_text("n\n5\n")
    proven = tmp_path / "proven"
    proven.write_text("#!/bin/sh\ncase $1 in --answers) cat %s;; *) echo \"$# $PWD\";; esac\n"
                      % answers)
    proven.chmod(0o755)
    done = run(fleet.converge_command(str(folder), str(echo), str(proven), wanted), tmp_path)
    assert done.stdout == ("\n%s\n1 %s\n%s 0\n0 %s\ny\n01:00:00\n02:00:00\n30\n%s 0\n1 %s\n%s 0\n"
                           % (fleet.BEGIN, folder, fleet.MARK, folder, fleet.MARK, folder, fleet.MARK))
    assert not (tmp_path / "pwned").exists() and not (folder / "pwned").exists()


def test_a_program_s_errors_come_after_its_output_whole(tmp_path):
    """What a program writes to standard error never breaks into a line of
    its output, however the two streams reach the controller."""
    program = tmp_path / "program"
    program.write_text("#!/bin/sh\nprintf '['; echo oops >&2; echo ']'; exit 2\n")
    program.chmod(0o755)
    done = run(fleet.read_command(str(tmp_path), str(program)), tmp_path)
    assert done.stdout == "\n%s\n[]\noops\n%s 2\n" % (fleet.BEGIN, fleet.MARK)
    assert done.stderr == ""


JSON_ON = ('[{"file":"vexa.sys","valid":true,"timeframe":true,"start":"01:00:00",'
           '"start_seconds":3600,"end":"02:00:00","end_seconds":7200,"timeout":30}]')
MISSING = ['Error opening "vexa.sys" for reading.', "Error code 0x2: No such file or directory"]
END = fleet.MARK + " %d"


def output(*lines, **ends):
    """Lines as a host gives them back: with LF, or a terminal's CR LF."""
    return ends.get("end", "\n").join(lines) + ends.get("end", "\n")


@pytest.mark.parametrize("end", ["\n", "\r\n"])
def test_what_vexaget_read(end):
    found = fleet.parse_read(output(JSON_ON, END % 0, end=end), "")
    assert fleet.as_settings(found) == fleet.wanted_settings(params())
    assert fleet.words_of(found) == "time frame: on, 01:00:00 to 02:00:00\ntimeout: 30 seconds\n"


@pytest.mark.parametrize("stdout, stderr, text", [
    # vexaget's own lines, with or without a terminal's line ends.
    (output('[{"file":"vexa.sys","error":"open failed","code":2}]', *MISSING + [END % 2]), "",
     "\n".join(MISSING)),
    (output('[{"file":"vexa.sys","error":"open failed","code":2}]', *MISSING + [END % 2],
            end="\r\n"), "Shared connection to 127.0.1.1 closed.\r\n", "\n".join(MISSING)),
    ('[{"file":"vexa.sys","error":"open failed","code":2}]\n' + END % 2 + "\n", "",
     "open failed"),
    # The shell's, when it could not enter the folder or run the program.
    ("/bin/sh: 1: cd: can't cd to /nope\n", "", "/bin/sh: 1: cd: can't cd to /nope"),
    ("", "Shared connection to 127.0.1.1 closed.\n", "Shared connection to 127.0.1.1 closed."),
    ("", "", "the host printed nothing"),
    (output("/bin/sh: 1: vexaget: not found", END % 127), "", "/bin/sh: 1: vexaget: not found"),
    (output(END % 126), "", "the host could not run the program"),
    (output("sh: 1: vexaget: Permission denied", "sh: 1: and more", END % 126), "",
     "sh: 1: vexaget: Permission denied\nsh: 1: and more"),
    # A program that is not vexaget.
    (output("--json", END % 0), "", "vexaget printed '--json', not what vexaget prints"),
    (output(END % 0), "", "vexaget printed nothing, not what vexaget prints"),
    (output('[{"valid":true}]', END % 0), "",
     "vexaget printed '[{\"valid\":true}]', not what vexaget prints"),
    # A line of a program's own that looks like a status, or is the marker
    # alone, is no end of part.
    (output(" 2", END % 0), "", "vexaget printed ' 2', not what vexaget prints"),
    (output(fleet.MARK, END % 0), "",
     "vexaget printed '--- vexaset.fleet ---', not what vexaget prints"),
    # Empty lines are no output; a terminal's lone CR at the very end is none.
    (output("", "--json", END % 0), "", "vexaget printed '--json', not what vexaget prints"),
    ("[]\n" + END % 0 + "\r", "", "vexaget printed '[]', not what vexaget prints"),
    # The shell's lines, all of them.
    ("sh: 1: cd: can't cd to /nope\nsh: 2: more\n", "",
     "sh: 1: cd: can't cd to /nope\nsh: 2: more"),
])
def test_what_the_host_said_when_it_could_not_read(stdout, stderr, text):
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_read(stdout, stderr)
    assert str(failed.value) == text


UPDATE = ["vexaset 1.0.0, sets the time frame and timeout in \"vexa.sys\"", "; Timer=30",
          "Opening vexa.sys", "Writing...", "OK", "Closing vexa.sys"]


def converged(*lines):
    """What parse_converge makes of a converge that wrote: its after."""
    return fleet.parse_converge(output(JSON_OFF, END % 0, *lines), "", "vexaset", "vexaget",
                                fleet.wanted_settings(params()))[1]


JSON_OFF = ('[{"file":"vexa.sys","valid":true,"timeframe":false,"start":"00:00:00",'
            '"start_seconds":0,"end":"00:00:00","end_seconds":0,"timeout":5}]')


def test_the_write_is_proven_by_vexaset_s_text_alone():
    read_back = [JSON_ON, END % 0]
    found = converged(*UPDATE + [END % 0] + read_back)
    assert found["timeout"] == 30
    refused = UPDATE[:3] + ['Error opening "vexa.sys" for read/write.',
                            "Error code 0x1: Operation not permitted"]
    for said, text in [
            (refused, 'Error opening "vexa.sys" for read/write.\n'
                      "Error code 0x1: Operation not permitted"),
            (UPDATE[:1] + ['Input ended, "vexa.sys" was not changed.'],
             UPDATE[0] + '\nInput ended, "vexa.sys" was not changed.'),
            (["n", "30"], "vexaset printed 'n', not what vexaset prints"),
            ([], "vexaset printed nothing, not what vexaset prints"),
            (["OK"], "vexaset printed 'OK', not what vexaset prints")]:
        with pytest.raises(fleet.HostFailure) as failed:
            converged(*said + [END % 0] + read_back)
        assert str(failed.value) == text
    for lines, text in [
            (UPDATE + [END % 0, "--json", END % 0],
             "vexaget printed '--json', not what vexaget prints"),
            # The connection ended after vexaset, or after the read.
            (UPDATE + [END % 0], "nothing came back after vexaset's 'Closing vexa.sys'"),
            ([END % 0], "nothing came back after vexaset")]:
        with pytest.raises(fleet.HostFailure) as failed:
            converged(*lines)
        assert str(failed.value) == text
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_converge(output(JSON_OFF, END % 0), "", "vexaset", "vexaget",
                             fleet.wanted_settings(params()))
    assert str(failed.value) == JSON_OFF + "\n" + END % 0


def test_a_block_vexaset_cannot_have_written_in_vexaget_s_words():
    found = {"file": "vexa.sys", "valid": False, "block": "1e000210" + "0" * 24}
    assert fleet.words_of(found) == ("not a block vexaset writes: 1e 00 02 10"
                                     + " 00" * 12 + "\n")


@pytest.mark.parametrize("args, text", [
    ({"timeout": True}, "timeout: True is a boolean, not a number"),
    ({"path": False}, "path: False is a boolean, not a text"),
    ({"vexaget": True, "timeout": 3}, "vexaget: True is a boolean, not a text"),
    ({"start": 3600}, "start: YAML read an unquoted time as the number 3600; quote it,"
                      " as start: '01:00:00'"),
    ({"end": 7384}, "end: YAML read an unquoted time as the number 7384; quote it,"
                    " as end: '02:03:04'"),
    # What was written, even past a day: its check then says what is wrong.
    ({"end": 90000}, "end: YAML read an unquoted time as the number 90000; quote it,"
                     " as end: '25:00:00'"),
])
def test_what_ansible_would_coerce_is_refused_naming_it(args, text):
    with pytest.raises(fleet.ParameterError) as refused:
        fleet.refuse_coercions(args, SETTINGS_SPEC)
    assert str(refused.value) == text


def test_what_the_user_meant_passes():
    fleet.refuse_coercions({"path": "/srv", "timeframe": True, "start": "01:00:00",
                            "end": "02:00:00", "timeout": 30}, SETTINGS_SPEC)
    fleet.refuse_coercions({"path": "/srv", "timeframe": "yes", "timeout": "30"},
                           SETTINGS_SPEC)


def test_check_mode_foresees_a_file_that_cannot_be_written(tmp_path):
    (tmp_path / "vexa.sys").write_bytes(bytes(512))
    done = run(fleet.writable_command(str(tmp_path)), tmp_path)
    assert fleet.parse_writable(done.stdout, done.stderr) is None
    empty = tmp_path / "empty"
    empty.mkdir()
    done = run(fleet.writable_command(str(empty)), tmp_path)
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_writable(done.stdout, done.stderr)
    assert str(failed.value) == "vexa.sys cannot be written, so the run would fail: test -w says so"
    assert not (empty / "vexa.sys").exists()
    said = output("/bin/sh: 1: cannot create vexa.sys: Read-only file system", END % 2)
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_writable(said, "")
    assert str(failed.value).endswith(": /bin/sh: 1: cannot create vexa.sys: Read-only file system")
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_writable("", "")
    assert str(failed.value) == "the host printed nothing"
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_writable(output("one", "two", END % 1), "")
    assert str(failed.value).endswith(": one\ntwo")


FAKE_VEXAGET = """#!/bin/sh
case $1 in
--json) cat json; [ -e broken ] && { echo 'Error opening "vexa.sys" for reading.' >&2; exit 2; }; exit 0 ;;
--answers) cat answers ;;
esac
"""
FAKE_VEXASET = """#!/bin/sh
cat > fed
echo 'vexaset 1.0.0, sets the time frame and timeout in "vexa.sys"'
echo OK
"""


@pytest.mark.parametrize("held, broken, changed", [
    ("y\n01:00:00\n02:00:00\n30\n", False, False),
    ("n\n5\n", False, True),
    ("y\n01:00:00\n02:00:00\n30\n", True, None),
    # Nothing written where vexaget's answers are not what it prints.
    ("", False, "vexaget printed nothing, not what vexaget --answers prints"),
    ("y\n01:00\n02:00:00\n30\n", False,
     "vexaget printed 'y', not what vexaget --answers prints"),
    ("n\n5\nmore\n", False, "vexaget printed 'n', not what vexaget --answers prints"),
    # A timeout of five digits is vexaget's, one of six is not.
    ("n\n12345\n", False, True),
    ("n\n123456\n", False, "vexaget printed 'n', not what vexaget --answers prints"),
])
def test_one_round_trip_writes_only_what_differs(tmp_path, held, broken, changed):
    for name, text in (("vexaget", FAKE_VEXAGET), ("vexaset", FAKE_VEXASET)):
        (tmp_path / name).write_text(text)
        (tmp_path / name).chmod(0o755)
    (tmp_path / "json").write_text(
        '[{"file":"vexa.sys","error":"open failed","code":2}]\n' if broken else JSON_ON + "\n")
    (tmp_path / "answers").write_text(held)
    if broken:
        (tmp_path / "broken").write_text("")
    wanted = fleet.wanted_settings(params())
    done = run(fleet.converge_command(str(tmp_path), str(tmp_path / "vexaset"),
                                      str(tmp_path / "vexaget"), wanted), tmp_path)

    def parse():
        return fleet.parse_converge(done.stdout, done.stderr, "vexaset", "vexaget", wanted)
    if changed is None or isinstance(changed, str):
        with pytest.raises(fleet.HostFailure) as failed:
            parse()
        assert str(failed.value) == (changed or 'Error opening "vexa.sys" for reading.')
        assert not (tmp_path / "fed").exists()
        return
    before, after, written = parse()
    assert written == changed and fleet.as_settings(after) == wanted
    assert (tmp_path / "fed").exists() == changed
    if changed:
        assert (tmp_path / "fed").read_text() == "y\n01:00:00\n02:00:00\n30\n"


def test_a_converge_that_contradicts_itself_fails():
    said = output('[{"file":"vexa.sys","valid":true,"timeframe":false,"start":"00:00:00",'
                  '"start_seconds":0,"end":"00:00:00","end_seconds":0,"timeout":5}]',
                  END % 0, fleet.SAME)
    with pytest.raises(fleet.HostFailure) as failed:
        fleet.parse_converge(said, "", "vexaset", "vexaget", fleet.wanted_settings(params()))
    assert str(failed.value).startswith("vexaget --answers gives the wanted settings, but its JSON")


# Login shells that a host may give its users, each with how sshd starts
# the command Ansible sends: SHELL -c COMMAND.
LOGIN_SHELLS = ["sh", "dash", "bash", "zsh", "busybox", "fish", "csh", "tcsh"]
AWKWARD_NAMES = ["ends in \\", "holds !1 and $HOME and `x`", "it's \"quoted\"", "naïve € 文件"]


@pytest.mark.parametrize("login", LOGIN_SHELLS)
def test_every_login_shell_passes_the_command_on_as_it_is(tmp_path, login):
    """What Ansible sends, /bin/sh -c with the command quoted for it, read
    first by the host's login shell: the folder and the program reach sh
    as they are named, whatever their characters."""
    if not shutil.which(login):
        pytest.skip("no %s on this machine" % login)
    shell = [login, "sh"] if login == "busybox" else [login]
    for name in AWKWARD_NAMES:
        folder = tmp_path / name
        folder.mkdir()
        program = folder / ("vexaget " + name)
        program.write_text("#!/bin/sh\nprintf '%s|' \"$PWD\" \"$@\"; echo\n")
        program.chmod(0o755)
        sent = "/bin/sh -c " + shlex.quote(fleet.portable(fleet.read_command(str(folder),
                                                                             str(program))))
        done = subprocess.run(shell + ["-c", sent], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=tmp_path,
                              env=dict(os.environ, HOME=str(tmp_path)))
        assert done.stdout.decode() == "\n%s\n%s|--json|\n%s 0\n" % (fleet.BEGIN, folder,
                                                                     fleet.MARK), done.stderr
