#!/usr/bin/env bash
# Checks the .tar.gz of the static Linux build in BUILD_DIR (its
# packages/, which make_packages.sh makes): one folder holding the two
# programs, their manuals as plain text, the README, the changelog, the
# license and the C library's notice; each program a static, stripped,
# non-PIE executable of ARCH with read-only relocations and a stack that
# does not execute, that runs in an empty root (as root) or at least here,
# through EMULATOR when one is given.
#     check_tarball.sh SOURCE_DIR BUILD_DIR VERSION ARCH READELF_MACHINE [EMULATOR]
set -euo pipefail
source=$1
packages=$2/packages
version=$3
arch=$4
machine=$5
emulator=${6-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folder=vexaset-$version-linux-$arch
tarball=$packages/$folder.tar.gz
listing=$(tar -tzf "$tarball")
echo "$listing"
[ "$(sort <<<"$listing")" = "$(printf '%s\n' "$folder/CHANGELOG" "$folder/LICENSE" "$folder/MANUAL-vexaget.txt" \
    "$folder/MANUAL.txt" "$folder/NOTICE" "$folder/README.md" "$folder/vexaget" "$folder/vexaset" | sort)" ]
tar -C "$work" -xzf "$tarball"
unpacked=$work/$folder

cmp "$unpacked/README.md" "$source/README.md"
cmp "$unpacked/LICENSE" "$source/LICENSE"
cmp "$unpacked/CHANGELOG" "$source/CHANGELOG.md"
for manual in MANUAL.txt MANUAL-vexaget.txt; do
    if LC_ALL=C grep -q '[^ -~]' "$unpacked/$manual"; then
        echo "$manual is not plain text"
        exit 1
    fi
    grep -q '^EXIT STATUS' "$unpacked/$manual"
done
grep -q 'GNU C Library (glibc) [0-9]' "$unpacked/NOTICE"
grep -q 'Lesser General Public License' "$unpacked/NOTICE"

for program in vexaset vexaget; do
    binary=$unpacked/$program
    headers=$(LC_ALL=C readelf -h -l -S -W "$binary")
    fail() { echo "$program: $1"; exit 1; }
    grep -q "Type: *EXEC " <<<"$headers" || fail "not a fixed-position executable"
    grep -q "Machine: *$machine\$" <<<"$headers" || fail "not for $machine"
    ! grep -q " INTERP \| DYNAMIC " <<<"$headers" || fail "not static"
    grep -q " GNU_RELRO " <<<"$headers" || fail "no read-only relocations"
    grep -E -q " GNU_STACK .* RW  " <<<"$headers" || fail "an executable stack"
    ! grep -q " \.symtab \| \.comment " <<<"$headers" || fail "not stripped"
    echo "$program: static $machine executable, stripped, RELRO, no executable stack"
done

# Run as they are, in a root that holds nothing else where this user may
# make one.
runner=()
if [ "$(id -u)" = 0 ] && command -v chroot >/dev/null; then
    root=$work/root
    mkdir "$root"
    cp "$unpacked/vexaset" "$unpacked/vexaget" "$root/"
    runner=(chroot "$root")
    prefix=/
    if [ -n "$emulator" ]; then
        cp "$(command -v "$emulator")" "$root/emulator"
        runner+=(/emulator)
    fi
else
    prefix=$unpacked/
    [ -z "$emulator" ] || runner=("$emulator")
fi
"${runner[@]}" "${prefix}vexaset" '-?' | grep -q "^Set's some values in \"vexa.sys\".\$"
"${runner[@]}" "${prefix}vexaget" --version | sed -n 1p | grep -qx "vexaget (vexaset) $version"
echo "both run${root:+ in an empty root}"
