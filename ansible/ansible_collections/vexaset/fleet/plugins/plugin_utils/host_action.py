# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""What both actions are: they run on the controller and send each host
one shell command at a time through the connection, as raw does, after
their parameters have been checked; a host that Ansible treats as
Windows is refused before anything reaches it."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import functools

from ansible.errors import AnsibleActionFail
from ansible.plugins.action import ActionBase
from ansible.plugins.loader import fragment_loader
from ansible.utils.plugin_docs import get_docstring
from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet

# What an argument_spec takes of each option that a module documents.
SPEC_KEYS = ("type", "required", "default", "choices", "elements")


@functools.lru_cache(maxsize=None)
def documented_spec(module_file):
    """The argument_spec of the options that the module `module_file`
    documents, its doc fragments merged in: the one statement of what the
    action takes."""
    doc = get_docstring(module_file, fragment_loader)[0]
    return dict((name, dict((key, option[key]) for key in SPEC_KEYS if key in option))
                for name, option in doc["options"].items())


class HostAction(ActionBase):
    TRANSFERS_FILES = False
    _requires_connection = True
    _supports_check_mode = True

    def checked_parameters(self, module):
        """The task's parameters, checked against what `module` documents
        as the user wrote them and as Ansible's types make them; a Windows
        host refused before anything runs on it."""
        argument_spec = documented_spec(module.__file__)
        self._task.args = dict((name, plain(value)) for name, value in self._task.args.items())
        try:
            fleet.refuse_coercions(self._task.args, argument_spec)
        except fleet.ParameterError as error:
            raise AnsibleActionFail(str(error)) from None
        dummy, params = self.validate_argument_spec(argument_spec=argument_spec)
        refuse_windows(self._connection)
        return params

    def run_step(self, step):
        """A step's command in the host's shell, whatever its login shell,
        its output as the step reads it."""
        done = self._low_level_execute_command(fleet.portable(step.command))
        return step.parse(done.get("stdout", ""), done.get("stderr", ""))


def plain(value):
    """A parameter's value, decrypted where it was written in the task with
    !vault: ansible-core before 2.19 hands it to an action still encrypted
    (and later ones decrypted, as every templated value)."""
    return value.data if getattr(value, "__ENCRYPTED__", False) else value


# What Ansible uses only to reach Windows hosts.
WINDOWS_SHELLS = ("cmd", "powershell")
WINDOWS_CONNECTIONS = ("winrm", "psrp")


def windows_kind(connection):
    """What makes Ansible treat the host as Windows, in words; None for a
    host it does not."""
    shell = connection._shell
    family = getattr(shell, "SHELL_FAMILY", "")
    if family in WINDOWS_SHELLS or getattr(shell, "_IS_WINDOWS", False):
        return "its shell type is %s" % (family or "a Windows one")
    transport = getattr(connection, "transport", "")
    if transport in WINDOWS_CONNECTIONS or ".ps1" in getattr(
            connection, "module_implementation_preferences", ()):
        return "its connection is %s" % (transport or "a Windows one")
    return None


def refuse_windows(connection):
    """A Windows host refused before any command reaches it: Ansible would
    hand the collection's POSIX shell lines to PowerShell there, which cannot
    be tested yet."""
    kind = windows_kind(connection)
    if kind:
        raise AnsibleActionFail(
            "vexaset.fleet does not serve Windows hosts (%s): Ansible runs every command"
            " there through PowerShell, which the collection cannot be tested against yet;"
            " deploy the MSI and run vexaset.exe and vexaget.exe from the deployment's"
            " own script" % kind)
