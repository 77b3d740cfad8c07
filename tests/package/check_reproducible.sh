#!/usr/bin/env bash
# Builds every release preset's programs and packages twice (the package
# presets that CMakePresets.json marks for the release) and requires the same
# bytes of each: once from a git checkout of the sources, once from their
# source release unpacked elsewhere, in a folder whose name has a blank, on
# a clock days apart in another time zone. The sources are the commit
# checked out with the changes to its tracked files.
#     check_reproducible.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
release_presets=$(python3 "$source/tools/presets.py" release)
mapfile -t presets <<< "$release_presets"

commit=$(git -C "$source" stash create)
commit=${commit:-$(git -C "$source" rev-parse HEAD)}
git clone -q --shared --no-checkout "$source" "$work/checkout"
git -C "$work/checkout" checkout -q --detach "$commit"
tarball=$(bash "$source/tools/source-release.sh" "$work" "$commit")
# A folder whose name has a blank, as any user's may.
mkdir -p "$work/a/second folder"
tar -C "$work/a/second folder" -xzf "$tarball"
unpacked=$(echo "$work/a/second folder"/vexaset-*)

build_all() { # folder, then the command that runs each step (a clock)
    local folder=$1 preset
    shift
    (
        cd "$folder"
        for preset in "${presets[@]}"; do
            "$@" cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null
            "$@" cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
            "$@" cpack --preset "$preset" -B "$PWD/packages" >/dev/null
        done
        "$@" cmake -DPACKAGES="$PWD/packages" -P build/win64/package_manifests.cmake >/dev/null
        sha256sum build/*/vexaset build/*/vexaget build/win*/vexaset.exe \
            build/win*/vexaget.exe packages/*.deb packages/*.zip packages/*.msi \
            packages/*.tar.gz packages/*.rpm packages/*.pkg.tar.zst packages/*.nupkg \
            packages/winget/*/*/* packages/scoop/*
    ) > "$work/$(basename "$folder").sums"
}

build_all "$work/checkout"
build_all "$unpacked" env TZ=Asia/Tokyo faketime -f '+3d 5h'
cat "$work/checkout.sums"
if ! diff "$work/checkout.sums" "$work/$(basename "$unpacked").sums"; then
    echo "the checkout and its source release build differently"
    exit 1
fi
echo "the checkout and its source release gave the same $(wc -l < "$work/checkout.sums") files"
