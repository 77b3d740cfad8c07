#!/usr/bin/env bash
# Takes the .deb of the build in BUILD_DIR (its packages/, which
# make_packages.sh makes), unpacks it into a scratch root and runs the
# installed programs once on a scratch vexa.sys. With --lint, the package
# of a release build, it is held to lintian too: no error, no warning and
# no hardening tag.
#     check_deb.sh SOURCE_DIR BUILD_DIR [--lint]
set -euo pipefail
source=$1
packages=$2/packages
lint=${3-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$(ls "$packages"/vexaset_*.deb)
fields=$(dpkg-deb -f "$deb" Package Version Maintainer Depends Description)
echo "$fields"
grep -q '^Maintainer: .*@' <<<"$fields"
grep -q '^Depends: .*libc6' <<<"$fields"

if [ "$lint" = --lint ]; then
    # Every tag, the informational ones too, is shown; those that count fail.
    tags=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v "with root privileges" || true)
    echo "lintian: ${tags:-no tags}"
    if grep -E '^[EW]: |hardening' <<<"$tags"; then
        echo "lintian is not satisfied"
        exit 1
    fi
fi

dpkg-deb -x "$deb" "$work/root"
doc=usr/share/doc/vexaset
for file in usr/bin/vexaset usr/bin/vexaget usr/share/man/man1/vexaset.1.gz \
            usr/share/man/man1/vexaget.1.gz $doc/README.md $doc/copyright $doc/changelog.gz; do
    [ -f "$work/root/$file" ] || { echo "missing: /$file"; exit 1; }
done
version=$(sed -n 's/^Version: //p' <<<"$fields")
zcat "$work/root/usr/share/man/man1/vexaset.1.gz" | grep -q "\"vexaset $version\""
zcat "$work/root/usr/share/man/man1/vexaget.1.gz" | grep -q "\"vexaset $version\""
zcat "$work/root/$doc/changelog.gz" | head -1 | grep -q "^vexaset ($version)"

mkdir "$work/run"
head -c 512 /dev/zero > "$work/run/vexa.sys"
output=$(cd "$work/run" && printf 'y\n01:00:00\n02:00:00\n30\n' | "$work/root/usr/bin/vexaset")
echo "$output"
grep -q "^vexaset $version," <<<"$output"
grep -qx 'OK' <<<"$output"
[ "$(od -A n -t x1 -j 496 -N 16 "$work/run/vexa.sys")" \
    = " 1e 00 01 10 0e 00 00 20 1c 00 00 00 00 00 00 00" ]
echo "installed program wrote the block"
[ "$(cd "$work/run" && "$work/root/usr/bin/vexaget" --answers)" \
    = "$(printf 'y\n01:00:00\n02:00:00\n30')" ]
echo "installed vexaget read it back"
