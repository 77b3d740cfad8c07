#!/usr/bin/env bash
# Checks the Chocolatey package that package_manifests.cmake made in
# PACKAGES beside both widths' .zip: what Chocolatey's community rules ask
# of a package that embeds programs (a license URL not to accept, a
# description, a copyright, tools\LICENSE.txt and tools\VERIFICATION.txt
# with the hashes of the .zip files and of each program), and what its
# guidelines ask (a title, the source, docs, bug tracker and icon
# addresses); nuget installs it from that folder, where the machine has
# nuget; each program in it is the .zip's, byte for byte, and runs under
# Wine in a fresh 64-bit prefix, the 32-bit ones too.
#     check_chocolatey_package.sh SOURCE_DIR PACKAGES VERSION
set -euo pipefail
source=$1
packages=$2
version=$3
work=$(mktemp -d)
launcher=$source/cmake/wine-launcher.sh
prefix=$work/prefix
cleanup() { "$launcher" --prefix "$prefix" --stop || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "check_chocolatey_package: $*"; exit 1; }

nupkg=$packages/vexaset.$version.nupkg
listing=$(unzip -Z1 "$nupkg")
echo "$listing"
[ "$(grep '^tools/' <<<"$listing" | sort)" = "$(printf 'tools/%s\n' CHANGELOG.txt LICENSE.txt \
    MANUAL-vexaget.txt MANUAL.txt README.txt VERIFICATION.txt vexaget.exe vexaset.exe \
    x64/vexaget.exe x64/vexaget.exe.ignore x64/vexaset.exe x64/vexaset.exe.ignore | sort)" ] \
    || fail "not the files of the package"

for part in '[Content_Types].xml' _rels/.rels; do
    grep -qxF "$part" <<<"$listing" || fail "no $part, which every NuGet package holds"
done
nuspec=$work/vexaset.nuspec
unzip -p "$nupkg" vexaset.nuspec > "$nuspec"
! grep -q '<files>' "$nuspec" || fail "the packed nuspec still lists its files"
field() { xmllint --xpath "string(//*[local-name()='metadata']/*[local-name()='$1'])" "$nuspec"; }
[ "$(field id)" = vexaset ] || fail "id $(field id)"
[ "$(field version)" = "$version" ] || fail "version $(field version)"
[ "$(field requireLicenseAcceptance)" = false ] || fail "a license to accept"
[ "$(field licenseUrl)" = "https://vexaset.example.org/releases/$version/LICENSE" ] \
    || fail "license URL $(field licenseUrl)"
[ -n "$(field projectUrl)" ] || fail "no project URL"
[ "$(field description | wc -c)" -ge 30 ] || fail "a description under 30 characters"
[ "$(field copyright | wc -c)" -ge 4 ] || fail "no copyright"
[ -n "$(field tags)" ] || fail "no tags"
echo "the nuspec has what Chocolatey's community rules require"
# And what its guidelines ask: a title that is not the id, the addresses
# of the package's source, the project's source, the docs, the bug
# tracker and the icon; the icon one the release publishes, an SVG.
title=$(field title)
[ -n "$title" ] && [ "${title,,}" != "$(field id)" ] || fail "title '$title', the id's"
releases="https://vexaset.example.org/releases/$version"
[ "$(field packageSourceUrl)" = "$releases/vexaset-$version.tar.gz" ] \
    || fail "package source URL '$(field packageSourceUrl)'"
[ "$(field projectSourceUrl)" = "$releases/vexaset-$version.tar.gz" ] \
    || fail "project source URL '$(field projectSourceUrl)'"
[[ "$(field docsUrl)" == https://* ]] || fail "docs URL '$(field docsUrl)'"
[[ "$(field bugTrackerUrl)" =~ ^mailto:[^@]+@[^@]+$ ]] || fail "bug tracker '$(field bugTrackerUrl)'"
[ "$(field iconUrl)" = "$releases/vexaset.svg" ] || fail "icon URL '$(field iconUrl)'"
grep -q 'packaging/vexaset.svg "$out/vexaset.svg"' "$source/tools/release.sh" \
    || fail "the release does not publish the icon"
[ "$(xmllint --xpath "local-name(/*)" "$source/packaging/vexaset.svg")" = svg ] \
    || fail "packaging/vexaset.svg is no SVG"
echo "and what its guidelines ask: title '$title', source, docs, bug tracker and icon addresses"

mkdir "$work/zip32" "$work/zip64"
(cd "$work/zip32" && cmake -E tar xf "$packages/vexaset-$version-win32.zip")
(cd "$work/zip64" && cmake -E tar xf "$packages/vexaset-$version-win64.zip")
# A NuGet client takes it from the release's folder where the machine has
# one (Debian 13 has none); else its files are read as they stand in it.
tools=$work/lib/vexaset.$version/tools
if command -v nuget >/dev/null; then
    HOME=$work nuget install vexaset -Version "$version" -Source "$packages" \
        -OutputDirectory "$work/lib" -NonInteractive >/dev/null
    installed="nuget installed it"
else
    mkdir -p "$work/lib/vexaset.$version"
    unzip -q "$nupkg" 'tools/*' -d "$work/lib/vexaset.$version"
    installed="no nuget here: its files read from it as they stand"
fi
verification=$(tr -d '\r' < "$tools/VERIFICATION.txt")
# Its table of programs: "tools\NAME HASH" a line.
listed=$(sed -n 's/^  \(tools\\[^ ]*\)  *\([0-9A-F]\{64\}\)$/\1 \2/p' <<<"$verification")
for width in 32 64; do
    zip_hash=$(sha256sum "$packages/vexaset-$version-win$width.zip" | cut -d' ' -f1)
    grep -qi "^    SHA256 $zip_hash\$" <<<"$verification" || fail "VERIFICATION.txt lacks the win$width .zip's hash"
done
for program in vexaset vexaget; do
    for pair in "$program.exe zip32" "x64/$program.exe zip64"; do
        set -- $pair
        cmp "$tools/$1" "$work/$2/$program.exe" || fail "tools/$1 is not the .zip's"
        hash=$(sha256sum "$tools/$1" | cut -d' ' -f1)
        grep -qixF "tools\\${1//\//\\} $hash" <<<"$listed" \
            || fail "VERIFICATION.txt lacks the hash of tools/$1"
    done
done
for text in README LICENSE CHANGELOG MANUAL MANUAL-vexaget; do
    cmp "$tools/$text.txt" "$work/zip32/$text.txt" || fail "tools/$text.txt is not the .zip's"
done
echo "$installed; each program and text is the .zip's, with its hash in VERIFICATION.txt"

"$launcher" --arch win64 --prefix "$prefix" --start
mkdir "$work/run"
for exe in vexaset.exe x64/vexaset.exe; do
    head -c 600 /dev/zero > "$work/run/vexa.sys"
    (cd "$work/run" && printf '\n5\n' | "$launcher" --arch win64 --prefix "$prefix" "$tools/$exe") \
        | tr -d '\r' | grep -qx OK || fail "$exe did not write"
    [ "$(od -An -tx1 -j496 -N16 "$work/run/vexa.sys" | tr -d ' \n')" = 05000000000000000000000000000000 ] \
        || fail "$exe wrote no block"
    getter=${exe/vexaset/vexaget}
    [ "$(cd "$work/run" && "$launcher" --arch win64 --prefix "$prefix" "$tools/$getter" --answers </dev/null \
        | tr -d '\r')" = "$(printf 'n\n5')" ] || fail "$getter did not read the block back"
    echo "$exe wrote the block, $getter read it back"
done
