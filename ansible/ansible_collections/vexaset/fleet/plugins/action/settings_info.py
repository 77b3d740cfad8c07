# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""vexaset.fleet.settings_info: the host's settings block as its own
vexaget's JSON gives it; changes nothing."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.vexaset.fleet.plugins.modules import settings_info
from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet
from ansible_collections.vexaset.fleet.plugins.plugin_utils.host_action import HostAction


class ActionModule(HostAction):

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        params = self.checked_parameters(settings_info)
        try:
            found = self.run_step(fleet.read_step(params))
        except fleet.HostFailure as failure:
            result.update(failed=True, msg=str(failure), changed=False)
            return result
        result.update(changed=False, settings=found, words=fleet.words_of(found))
        return result
