#!/usr/bin/env bash
# Makes every package of the build of the preset PRESET (build/PRESET,
# built) into OUT, emptied first: once into the build's own packages/ for
# the checks of its packages (CTest's fixture "packages"), and for each
# width by the checks over both Windows widths.
#     make_packages.sh SOURCE_DIR PRESET OUT
set -euo pipefail
source=$1
preset=$2
out=$3
[ -d "$source/build/$preset" ] || { echo "build the $preset preset first"; exit 1; }
rm -rf "$out"
cd "$source"
cpack --preset "$preset" -B "$out" >/dev/null
