#!/usr/bin/env bash
# Checks the Arch Linux package of the static Linux build in BUILD_DIR
# (its packages/, which make_packages.sh makes): it depends on nothing and
# holds the programs, their manual pages, the README, the licenses and the
# changelog; pacman installs it into an empty root, -Qkk finds it whole,
# the programs run there (through EMULATOR when one is given), and pacman
# -R takes every file of it away. pacman is set as Arch Linux sets it: an
# unsigned local package is installed.
#     check_arch_package.sh SOURCE_DIR BUILD_DIR VERSION ARCH [EMULATOR]
set -euo pipefail
source=$1
packages=$2/packages
version=$3
arch=$4
emulator=${5-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/empty_root.sh"

package=$packages/vexaset-$version-1-$arch.pkg.tar.zst

info=$(bsdtar -xOf "$package" .PKGINFO)
echo "$info"
grep -qx "pkgver = $version-1" <<<"$info"
grep -qx "arch = $arch" <<<"$info"
grep -qx "license = MIT" <<<"$info"
grep -qx "license = LGPL-2.1-or-later" <<<"$info"
! grep -E '^(depend|makedepend) = ' <<<"$info"
[ "$(bsdtar -tf "$package" | grep -v '/$' | sort)" = "$(printf '%s\n' .BUILDINFO .CHANGELOG .MTREE \
    .PKGINFO usr/bin/vexaget usr/bin/vexaset usr/share/doc/vexaset/README.md \
    usr/share/licenses/vexaset/LICENSE usr/share/licenses/vexaset/NOTICE \
    usr/share/man/man1/vexaget.1.gz usr/share/man/man1/vexaset.1.gz)" ]
bsdtar -xOf "$package" .CHANGELOG | cmp - "$source/CHANGELOG.md"

root=$work/root
mkdir -p "$root/var/lib/pacman"
printf '[options]\nArchitecture = %s\nLocalFileSigLevel = Optional\n' "$arch" > "$work/pacman.conf"
pacman_in_root=("${as_root[@]}" pacman --config "$work/pacman.conf" --root "$root" --noconfirm)
"${pacman_in_root[@]}" -U "$package"
"${pacman_in_root[@]}" -Qkk vexaset
"${pacman_in_root[@]}" -Qc vexaset | grep -q "^$version ("
echo "installed into an empty root; pacman -Qkk finds every file as packed"
zcat "$root/usr/share/man/man1/vexaset.1.gz" | grep -q "\"vexaset $version\""
zcat "$root/usr/share/man/man1/vexaget.1.gz" | grep -q "\"vexaset $version\""
run_programs_in_root "$root" "$version" "$emulator"

"${pacman_in_root[@]}" -R vexaset
! "${pacman_in_root[@]}" -Q vexaset 2>/dev/null
left=$(left_in_root "$root" var/lib/pacman var/cache/pacman var/log/pacman.log)
[ -z "$left" ] || { echo "left after pacman -R:"; echo "$left"; exit 1; }
echo "pacman -R left no file of the package"
