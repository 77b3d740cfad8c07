#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: settings
short_description: Make a host's vexa.sys settings block what the play says
description:
  - Reads the settings block of C(vexa.sys) in I(path) with the host's own
    C(vexaget --json). When it already holds the wanted settings, nothing is
    written and the task is C(ok).
  - Otherwise feeds the answers to the host's C(vexaset) in that folder,
    then reads the block back, and fails unless vexaset said C(OK) and the
    block now holds exactly the wanted settings. vexaset's exit status,
    always 0, proves nothing and is not looked at.
  - Nothing is written unless C(vexaget --answers) prints what vexaget
    prints for a file; a program that is not vexaget fails the host,
    named with what it printed.
  - A block that vexaset cannot have written counts as different and is
    replaced; the diff shows its 16 bytes.
  - Every parameter is checked on the controller before any host is
    touched.
  - Runs as an action plugin, through the connection, in the host's shell,
    as M(ansible.builtin.raw) does; the host needs a POSIX shell and the two
    programs, not Python, so a rescue system with the static programs is
    served as well.
  - A host that Ansible treats as Windows (shell type C(cmd) or
    C(powershell), a C(winrm) or C(psrp) connection) is refused before any
    command reaches it; Ansible runs every command there through
    PowerShell, which the collection cannot be tested against yet. Deploy
    the MSI (C(msiexec /i vexaset-<version>-x64.msi /qn)) and run
    C(vexaset.exe < answers.txt) from the deployment's own script instead;
    see the collection's README.
version_added: 1.0.0
author: the vexaset developers (!UNKNOWN)
extends_documentation_fragment:
  - vexaset.fleet.host
options:
  timeframe:
    description: Whether the time frame is enabled.
    type: bool
    default: false
  start:
    description:
      - The start of the time frame, C(hh:mm:ss) within a day.
      - Required when I(timeframe=true), refused when it is false.
    type: str
  end:
    description:
      - The end of the time frame, C(hh:mm:ss), after I(start).
      - Required when I(timeframe=true), refused when it is false.
    type: str
  timeout:
    description: The default timeout in seconds, 0 to 65535.
    type: int
    required: true
  vexaset:
    description: The vexaset program on the host; by default the one on its PATH.
    type: str
    default: vexaset
attributes:
  check_mode:
    support: full
    description: Writes nothing and reports what would change.
  diff_mode:
    support: full
    description: The settings before and after, in vexaget's words.
notes:
  - The time frame never spans midnight, as vexaset has it.
seealso:
  - module: vexaset.fleet.settings_info
"""

EXAMPLES = r"""
- name: One o'clock to two, a timeout of 30 seconds
  vexaset.fleet.settings:
    path: /srv/machine
    timeframe: true
    start: "01:00:00"
    end: "02:00:00"
    timeout: 30

- name: No time frame, with the static programs of a rescue system
  vexaset.fleet.settings:
    path: /mnt/target
    timeout: 5
    vexaset: /rescue/vexaset
    vexaget: /rescue/vexaget
"""

RETURN = r"""
changed:
  description: Whether the block was, or in check mode would be, written.
  returned: always
  type: bool
before:
  description: The block before, as vexaget's JSON gives it.
  returned: success
  type: dict
  sample: {"file": "vexa.sys", "valid": true, "timeframe": false, "start": "00:00:00",
           "start_seconds": 0, "end": "00:00:00", "end_seconds": 0, "timeout": 5}
after:
  description: The block after, read back with vexaget (in check mode, what it would be).
  returned: success
  type: dict
msg:
  description: On failure, the host's own text, vexaget's or vexaset's error line with its code.
  returned: failure
  type: str
  sample: "Error opening \"vexa.sys\" for read/write.\nError code 0x1: Operation not permitted"
"""

from ansible.module_utils.basic import AnsibleModule


def main():
    module = AnsibleModule(argument_spec={}, supports_check_mode=True)
    module.fail_json(msg="vexaset.fleet.settings runs as an action plugin, on the controller")


if __name__ == "__main__":
    main()
