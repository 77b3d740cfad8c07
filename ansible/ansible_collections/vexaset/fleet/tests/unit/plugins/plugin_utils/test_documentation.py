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


def test_what_an_option_documents_beyond_these_modules_reaches_the_spec_too(tmp_path):
    """choices and elements, which no option of ours has yet, reach the
    argument_spec as its own keys; the option's words do not."""
    module = tmp_path / "documented.py"
    module.write_text('DOCUMENTATION = r"""\n'
                      "module: documented\n"
                      "short_description: A module for the test\n"
                      "description: [A module for the test.]\n"
                      "options:\n"
                      "  mode:\n"
                      "    description: [One of two.]\n"
                      "    type: str\n"
                      "    choices: [fast, slow]\n"
                      "    default: fast\n"
                      "  names:\n"
                      "    description: [Some.]\n"
                      "    type: list\n"
                      "    elements: str\n"
                      "    required: true\n"
                      '"""\n')
    assert documented_spec(str(module)) == {
        "mode": {"type": "str", "choices": ["fast", "slow"], "default": "fast"},
        "names": {"type": "list", "elements": "str", "required": True},
    }
