# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""What both actions are: they run on the controller and send each host
one shell command at a time through the connection, as raw does, after
their parameters have been checked; Windows hosts are refused."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible.errors import AnsibleActionFail
from ansible.plugins.action import ActionBase


class HostAction(ActionBase):
    TRANSFERS_FILES = False
    _requires_connection = True
    _supports_check_mode = True

    def checked_parameters(self, argument_spec):
        """The task's parameters, checked against `argument_spec`; a Windows
        host refused before anything runs on it."""
        dummy, params = self.validate_argument_spec(argument_spec=argument_spec)
        refuse_windows(self._connection)
        return params

    def run_on_host(self, command, parse):
        """`command` in the host's shell, its output as `parse` reads it."""
        done = self._low_level_execute_command(command)
        return parse(done.get("stdout", ""), done.get("stderr", ""))


def refuse_windows(connection):
    if getattr(connection._shell, "SHELL_FAMILY", "") == "powershell":
        raise AnsibleActionFail("vexaset.fleet does not serve Windows hosts yet:"
                                " they cannot be tested here")
