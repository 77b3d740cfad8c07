#!/usr/bin/env bash
# Builds the Windows .zip from BUILD_DIR and checks that it holds the
# program and its README, at the top.   check_zip.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G ZIP -B "$work/out" >/dev/null)
zip=$(ls "$work"/out/vexaset-*-win32.zip)
listing=$(cd "$work" && cmake -E tar tf "$zip")
echo "$listing"
[ "$(sort <<<"$listing")" = "$(printf 'README.md\nvexaset.exe')" ]
