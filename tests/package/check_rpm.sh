#!/usr/bin/env bash
# Checks the .rpm of the static Linux build in BUILD_DIR (its packages/,
# which make_packages.sh makes): rpmlint passes it and its BUILD_FILE (for
# rpmbuild) but for the reasoned filters of packaging/rpmlint.toml; it
# requires nothing but rpm itself and holds the programs, their manual
# pages, the README and the licenses; it installs into an empty root as it
# is (no --nodeps), rpm -V finds it whole, the programs run there (through
# EMULATOR when one is given), and rpm -e takes every file of it away.
#     check_rpm.sh SOURCE_DIR BUILD_DIR BUILD_FILE VERSION ARCH [EMULATOR]
set -euo pipefail
source=$1
packages=$2/packages
build_file=$3
version=$4
arch=$5
emulator=${6-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/empty_root.sh"

package=$packages/vexaset-$version-1.$arch.rpm

lint=$(rpmlint -c "$source/packaging/rpmlint.toml" "$package" "$build_file" 2>&1) || true
echo "$lint"
# rpmlint 2.7 counts the filtered findings between them.
grep -qE " 0 errors, 0 warnings, ([0-9]+ filtered, )?0 badness" <<<"$lint"

fields=$(rpm -qp --qf '%{NAME} %{VERSION}-%{RELEASE} %{ARCH} %{LICENSE} %{BUILDHOST}\n' "$package")
echo "$fields"
[ "$fields" = "vexaset $version-1 $arch MIT AND LGPL-2.1-or-later reproducible" ]
requires=$(rpm -qp --requires "$package")
echo "requires: $requires"
! grep -v '^rpmlib(' <<<"$requires"
rpm -qp --changelog "$package" | head -1 | grep -q " - $version-1\$"
doc=/usr/share/doc/vexaset
licenses=/usr/share/licenses/vexaset
[ "$(rpm -qpl "$package")" = "$(printf '%s\n' /usr/bin/vexaget /usr/bin/vexaset \
    $doc $doc/README.md $licenses $licenses/LICENSE $licenses/NOTICE \
    /usr/share/man/man1/vexaget.1.gz /usr/share/man/man1/vexaset.1.gz)" ]

root=$work/root
mkdir "$root"
rpm_in_root=("${as_root[@]}" rpm --root "$root" --dbpath /var/lib/rpm)
"${rpm_in_root[@]}" --initdb
# A package for another machine (run here through its emulator) is
# installed as into that machine's root.
foreign=()
[ -z "$emulator" ] || foreign=(--ignorearch)
"${rpm_in_root[@]}" -i "${foreign[@]}" "$package"
"${rpm_in_root[@]}" -V vexaset
echo "installed into an empty root; rpm -V finds every file as packed"
zcat "$root/usr/share/man/man1/vexaset.1.gz" | grep -q "\"vexaset $version\""
zcat "$root/usr/share/man/man1/vexaget.1.gz" | grep -q "\"vexaset $version\""
run_programs_in_root "$root" "$version" "$emulator"

"${rpm_in_root[@]}" -e vexaset
! "${rpm_in_root[@]}" -q vexaset
left=$(left_in_root "$root" var/lib/rpm)
[ -z "$left" ] || { echo "left after rpm -e:"; echo "$left"; exit 1; }
echo "rpm -e left no file of the package"
