# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""vexaset.fleet.settings: makes the host's settings block what the task
says, through the host's own vexaset and vexaget in its shell, as raw
does, so that a host with no Python is served too."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible.errors import AnsibleActionFail
from ansible_collections.vexaset.fleet.plugins.modules import settings
from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet
from ansible_collections.vexaset.fleet.plugins.plugin_utils.host_action import HostAction


class ActionModule(HostAction):

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        params = self.checked_parameters(settings)
        try:
            wanted = fleet.wanted_settings(params)
        except fleet.ParameterError as error:
            raise AnsibleActionFail(str(error)) from None
        try:
            if self._play_context.check_mode:
                before = self.run_step(fleet.read_step(params))
                changed = not before.get("valid") or fleet.as_settings(before) != wanted
                after = before
                if changed:
                    self.run_step(fleet.writable_step(params))
                    after = dict(wanted, file=before["file"])
            else:
                # One round trip: the host reads, and writes only what differs.
                before, after, changed = self.run_step(fleet.converge_step(params, wanted))
                if changed and fleet.as_settings(after) != wanted:
                    raise fleet.HostFailure("read back, the block holds %s, not %s"
                                            % (fleet.as_settings(after), wanted))
        except fleet.HostFailure as failure:
            result.update(failed=True, msg=str(failure), changed=False)
            return result
        result.update(changed=changed, before=before, after=after)
        if self._task.diff:
            header = params["path"].rstrip("/") + "/vexa.sys"
            result["diff"] = {"before": fleet.words_of(before), "after": fleet.words_of(after),
                              "before_header": header, "after_header": header}
        return result
