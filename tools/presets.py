#!/usr/bin/env python3
"""The presets of CMakePresets.json, one name a line, in its order.

    presets.py test       every test preset: what test-all.sh runs
    presets.py release    the package presets marked for the release
"""
import json
import pathlib
import sys

VENDOR = "vexaset.example.org"


def visible(presets):
    return [p for p in presets if not p.get("hidden")]


def main(kind):
    path = pathlib.Path(__file__).resolve().parent.parent / "CMakePresets.json"
    presets = json.loads(path.read_text(encoding="utf-8"))
    if kind == "test":
        chosen = visible(presets["testPresets"])
    elif kind == "release":
        chosen = [p for p in visible(presets["packagePresets"])
                  if p.get("vendor", {}).get(VENDOR, {}).get("release")]
    else:
        sys.exit(__doc__)
    if not chosen:
        sys.exit(f"{path}: no {kind} presets")
    for preset in chosen:
        print(preset["name"])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) == 2 else "")
