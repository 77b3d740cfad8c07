#!/usr/bin/env bash
# Makes every release file from the commit checked out, which must be clean:
# the source release, then, built from it unpacked, the .deb, the Windows
# .zip and .msi of both widths with the winget and Scoop manifests and the
# Chocolatey package over them, the static Linux archives with an .rpm of
# each and an Arch package of each that Arch Linux runs on, and the
# Ansible collection; the LICENSE that the manifests name and the icon
# that the Chocolatey package shows;
# and SHA256SUMS over all of them. All go into build/release/ (the
# manifests into its winget/ and scoop/).
#     release.sh
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cd "$source_dir"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: the tracked files differ from the commit: commit or stash them first" >&2
    exit 1
fi
# Making a release installs nothing: what is missing is named, and it stops.
bash tools/install-deps.sh --check
out=$source_dir/build/release
rm -rf "$out"
tarball=$(bash tools/source-release.sh "$out")
tar -C "$out" -xzf "$tarball"
unpacked=${tarball%.tar.gz}
(
    cd "$unpacked"
    # The package presets that CMakePresets.json marks for the release.
    presets=$(python3 tools/presets.py release)
    for preset in $presets; do
        echo "== $preset"
        cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null
        cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
        cpack --preset "$preset" -B "$out" >/dev/null
    done
    cmake -DPACKAGES="$out" -P build/win64/package_manifests.cmake >/dev/null
    bash tools/build-collection.sh "$out" >/dev/null
)
cp LICENSE "$out/LICENSE"
cp packaging/vexaset.svg "$out/vexaset.svg"
# cpack's metadata of the static builds, which made their .rpm and Arch
# packages, is no release file.
rm -rf "$unpacked" "$out/_CPack_Packages" "$out"/*.json
(cd "$out" && sha256sum "$(basename "$tarball")" ./*.deb ./*.zip ./*.msi ./*-linux-*.tar.gz \
    ./*.rpm ./*.pkg.tar.zst ./*.nupkg ./vexaset-fleet-*.tar.gz ./LICENSE ./vexaset.svg \
    | sed 's|  \./|  |' > SHA256SUMS)
cat "$out/SHA256SUMS"
echo "release files in $out"
