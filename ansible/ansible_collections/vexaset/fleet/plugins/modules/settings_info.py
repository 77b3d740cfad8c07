#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: settings_info
short_description: Report a host's vexa.sys settings block
description:
  - Reads the settings block of C(vexa.sys) in I(path) with the host's own
    C(vexaget --json) and returns it as that JSON gives it. Changes
    nothing, and runs in check mode as well.
  - Runs as an action plugin in the host's shell; the host needs no Python.
  - A host that Ansible treats as Windows is refused before any command
    reaches it, as M(vexaset.fleet.settings) says; audit a Windows fleet
    with C(vexaget.exe --json) from the deployment's own script.
version_added: 1.0.0
author: the vexaset developers (!UNKNOWN)
extends_documentation_fragment:
  - vexaset.fleet.host
attributes:
  check_mode:
    support: full
    description: Reads only, in check mode as well.
  diff_mode:
    support: none
    description: Changes nothing.
seealso:
  - module: vexaset.fleet.settings
"""

EXAMPLES = r"""
- name: What the block holds
  vexaset.fleet.settings_info:
    path: /srv/machine
  register: found
"""

RETURN = r"""
settings:
  description:
    - The block as vexaget's JSON gives it; C(valid) false and C(block) its
      16 bytes where vexaset cannot have written it.
  returned: success
  type: dict
  sample: {"file": "vexa.sys", "valid": true, "timeframe": true, "start": "01:00:00",
           "start_seconds": 3600, "end": "02:00:00", "end_seconds": 7200, "timeout": 30}
words:
  description: The same in vexaget's words.
  returned: success
  type: str
msg:
  description: On failure, vexaget's error line with its code.
  returned: failure
  type: str
"""

from ansible.module_utils.basic import AnsibleModule


def main():
    module = AnsibleModule(argument_spec={}, supports_check_mode=True)
    module.fail_json(msg="vexaset.fleet.settings_info runs as an action plugin, on the controller")


if __name__ == "__main__":
    main()
