# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    """What both modules take of the host: the folder and its vexaget."""

    DOCUMENTATION = r"""
options:
  path:
    description: The folder on the host that holds C(vexa.sys).
    type: str
    required: true
  vexaget:
    description: The vexaget program on the host; by default the one on its PATH.
    type: str
    default: vexaget
attributes:
  platform:
    platforms: posix
    support: full
    description: Any host with a POSIX shell; a host that Ansible treats as Windows is refused.
"""
