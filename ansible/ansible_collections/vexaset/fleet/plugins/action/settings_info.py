# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""vexaset.fleet.settings_info: the host's settings block as its own
vexaget's JSON gives it; changes nothing."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible.plugins.action import ActionBase
from ansible_collections.vexaset.fleet.plugins.action.settings import refuse_windows
from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet


class ActionModule(ActionBase):
    TRANSFERS_FILES = False
    _requires_connection = True
    _supports_check_mode = True

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        dummy, params = self.validate_argument_spec(argument_spec=fleet.INFO_SPEC)
        refuse_windows(self._connection)
        done = self._low_level_execute_command(fleet.read_command(params["path"],
                                                                  params["vexaget"]))
        try:
            found, words = fleet.parse_read(done.get("stdout", ""), done.get("stderr", ""))
        except fleet.HostFailure as failure:
            result.update(failed=True, msg=str(failure), changed=False)
            return result
        result.update(changed=False, settings=found, words=words)
        return result
