#!/usr/bin/env bash
# Builds the sources twice, in two folders and on two clocks days apart,
# and requires the same bytes of both programs on both platforms, the .deb
# and the .zip.   check_reproducible.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_all() { # folder, then the command that runs each step (a clock)
    local folder=$1
    shift
    mkdir -p "$folder"
    tar -C "$source" --exclude=./build -cf - . | tar -C "$folder" -xf -
    (
        cd "$folder"
        for preset in native win32; do
            "$@" cmake --preset $preset -DBUILD_TESTING=OFF >/dev/null
            "$@" cmake --build --preset $preset -j "$(nproc)" >/dev/null
        done
        "$@" cpack --preset native -B "$PWD/packages" >/dev/null
        "$@" cpack --preset win32 -B "$PWD/packages" >/dev/null
        sha256sum build/native/vexaset build/native/vexaget build/win32/vexaset.exe \
            build/win32/vexaget.exe packages/*.deb packages/*.zip
    ) > "$work/$(basename "$folder").sums"
}

build_all "$work/first"
build_all "$work/a/second/folder" faketime -f '+3d 5h'
cat "$work/first.sums"
if ! diff "$work/first.sums" "$work/folder.sums"; then
    echo "two builds of the same sources differ"
    exit 1
fi
echo "both builds gave the same six artifacts"
