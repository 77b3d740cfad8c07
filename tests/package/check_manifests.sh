#!/usr/bin/env bash
# Makes the Windows .zip with the package preset PRESET, and with it the
# winget and Scoop manifests, and checks them (check_manifests.py).
#     check_manifests.sh SOURCE_DIR PRESET VERSION PYTHON
set -euo pipefail
source=$1
preset=$2
version=$3
python=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$source" && cpack --preset "$preset" -B "$work/out" >/dev/null)
find "$work/out" -path "$work/out/_CPack_Packages" -prune -o -type f -print | sed "s|^$work/out/||" | sort
"$python" "$source/tests/package/check_manifests.py" "$work/out" "$version"
