# -*- coding: utf-8 -*-
# Copyright (c) the vexaset developers; MIT license (see LICENSE)
"""The parameters the actions check are the ones their modules document:
each name, type, requirement and default, the doc fragment's included."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest
import yaml

from ansible_collections.vexaset.fleet.plugins.doc_fragments.host import ModuleDocFragment
from ansible_collections.vexaset.fleet.plugins.modules import settings, settings_info
from ansible_collections.vexaset.fleet.plugins.plugin_utils import fleet


def documented(module):
    options = dict(yaml.safe_load(ModuleDocFragment.DOCUMENTATION)["options"])
    options.update(yaml.safe_load(module.DOCUMENTATION).get("options") or {})
    return {name: {key: value for key, value in (("type", option.get("type", "str")),
                                                 ("required", option.get("required")),
                                                 ("default", option.get("default")))
                   if value not in (None, False) or key == "default" and value is False}
            for name, option in options.items()}


@pytest.mark.parametrize("module, spec", [(settings, fleet.SETTINGS_SPEC),
                                          (settings_info, fleet.INFO_SPEC)])
def test_the_checked_parameters_are_the_documented_ones(module, spec):
    assert documented(module) == spec
