# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import types

import pytest

from ansible.errors import AnsibleActionFail
from ansible_collections.vexaset.fleet.plugins.plugin_utils.host_action import refuse_windows


def connection_of(shell_family):
    return types.SimpleNamespace(_shell=types.SimpleNamespace(SHELL_FAMILY=shell_family))


def test_windows_hosts_are_refused_at_once():
    with pytest.raises(AnsibleActionFail) as refused:
        refuse_windows(connection_of("powershell"))
    assert "Windows" in str(refused.value)
    refuse_windows(connection_of("sh"))
