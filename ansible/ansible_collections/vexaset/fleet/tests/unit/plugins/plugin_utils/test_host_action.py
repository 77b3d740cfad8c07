# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import types

import pytest

from ansible.errors import AnsibleActionFail
from ansible.playbook.play_context import PlayContext
from ansible.plugins.loader import connection_loader, shell_loader
from ansible_collections.vexaset.fleet.plugins.plugin_utils.host_action import refuse_windows


def connection(name, shell=None):
    """Ansible's own connection plugin `name`, with the shell plugin
    `shell` where an inventory's ansible_shell_type would give one."""
    return connection_loader.get(name, PlayContext(), None,
                                 shell=shell_loader.get(shell) if shell else None)


class MarkedShell(object):
    """A shell plugin of another collection that says only that it is
    Windows'."""
    SHELL_FAMILY = "cmd2"
    _IS_WINDOWS = True


class UnnamedWindowsShell(object):
    """A shell plugin that names no family, only its Windows mark."""
    _IS_WINDOWS = True


def named_shell(family):
    """A shell plugin that gives a Windows family's name and no mark."""
    return types.SimpleNamespace(_shell=types.SimpleNamespace(SHELL_FAMILY=family))


def over_sh(transport):
    """A connection that calls itself `transport` while its shell is sh."""
    return types.SimpleNamespace(transport=transport, _shell=shell_loader.get("sh"))


@pytest.mark.parametrize("host, named", [
    (connection("ssh", "cmd"), "its shell type is cmd"),
    (connection("ssh", "powershell"), "its shell type is powershell"),
    (connection("local", "cmd"), "its shell type is cmd"),
    # Each release gives a winrm host the shell it gives it: powershell
    # up to 2.21, cmd from 2.22.
    (connection("winrm"), "its shell type is %s" % connection("winrm")._shell_type),
    (connection("psrp"), "its shell type is powershell"),
    (connection("ansible.builtin.winrm"),
     "its shell type is %s" % connection("winrm")._shell_type),
    (types.SimpleNamespace(_shell=MarkedShell()), "its shell type is cmd2"),
    (named_shell("cmd"), "its shell type is cmd"),
    (named_shell("powershell"), "its shell type is powershell"),
    (over_sh("winrm"), "its connection is winrm"),
    (over_sh("psrp"), "its connection is psrp"),
    (types.SimpleNamespace(_shell=UnnamedWindowsShell()), "its shell type is a Windows one"),
    (types.SimpleNamespace(transport="custom", _shell=shell_loader.get("sh"),
                           module_implementation_preferences=(".ps1", "")),
     "its connection is custom"),
    (types.SimpleNamespace(_shell=shell_loader.get("sh"),
                           module_implementation_preferences=(".ps1", ".exe", "")),
     "its connection is a Windows one"),
])
def test_every_windows_kind_is_refused_naming_it(host, named):
    with pytest.raises(AnsibleActionFail) as refused:
        refuse_windows(host)
    assert "does not serve Windows hosts (%s)" % named in str(refused.value)
    assert "PowerShell" in str(refused.value)


@pytest.mark.parametrize("host", [connection("ssh"), connection("local"),
                                  connection("ssh", "bash"), connection("local", "sh")])
def test_posix_hosts_pass(host):
    refuse_windows(host)
