# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""The parameters the actions check are read from their modules'
documentation, the doc fragment's included."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.vexaset.fleet.plugins.modules import settings, settings_info
from ansible_collections.vexaset.fleet.plugins.plugin_utils.host_action import documented_spec


def test_each_action_takes_what_its_module_documents():
    assert documented_spec(settings.__file__) == {
        "path": {"type": "str", "required": True},
        "vexaget": {"type": "str", "default": "vexaget"},
        "timeframe": {"type": "bool", "default": False},
        "start": {"type": "str"},
        "end": {"type": "str"},
        "timeout": {"type": "int", "required": True},
        "vexaset": {"type": "str", "default": "vexaset"},
    }
    assert documented_spec(settings_info.__file__) == {
        "path": {"type": "str", "required": True},
        "vexaget": {"type": "str", "default": "vexaget"},
    }
