#!/usr/bin/env bash
# Makes every package of the build of the preset PRESET into
# BUILD_DIR/packages, emptied first: the one package build that the
# build's package checks share (CTest's fixture "packages").
#     make_packages.sh SOURCE_DIR PRESET BUILD_DIR
set -euo pipefail
source=$1
preset=$2
packages=$3/packages
rm -rf "$packages"
cd "$source"
cpack --preset "$preset" -B "$packages" >/dev/null
