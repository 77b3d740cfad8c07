#!/usr/bin/env bash
# Packs both Windows widths (their builds must be there: build/win32 and
# build/win64), writes the winget and Scoop manifests over the four
# packages with the script the build BUILD_DIR wrote, and checks them
# (check_manifests.py), and the Chocolatey package it made beside them
# (check_chocolatey_package.sh).
#     check_manifests.sh SOURCE_DIR BUILD_DIR VERSION PYTHON
set -euo pipefail
source=$1
build=$2
version=$3
python=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for preset in win32 win64; do
    bash "$source/tests/package/make_packages.sh" "$source" "$preset" "$work/$preset"
    cp "$work/$preset"/vexaset-*.zip "$work/$preset"/vexaset-*.msi "$work/"
done
cmake -DPACKAGES="$work" -P "$build/package_manifests.cmake"
find "$work" -maxdepth 1 -type f -printf '%f\n' | sort
find "$work/winget" "$work/scoop" -type f | sed "s|^$work/||" | sort
"$python" "$source/tests/package/check_manifests.py" "$work" "$version"
bash "$source/tests/package/check_chocolatey_package.sh" "$source" "$work" "$version"
