#!/usr/bin/env bash
# Builds the .deb from BUILD_DIR, unpacks it into a scratch root and runs
# the installed program once on a scratch vexa.sys.   check_deb.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/vexaset_*.deb)
fields=$(dpkg-deb -f "$deb" Package Version Maintainer Depends Description)
echo "$fields"
grep -q '^Maintainer: .*@' <<<"$fields"
grep -q '^Depends: .*libc6' <<<"$fields"

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/vexaset usr/share/man/man1/vexaset.1 usr/share/doc/vexaset/README.md; do
    [ -f "$work/root/$file" ] || { echo "missing: /$file"; exit 1; }
done
version=$(sed -n 's/^Version: //p' <<<"$fields")
grep -q "\"vexaset $version\"" "$work/root/usr/share/man/man1/vexaset.1"

mkdir "$work/run"
head -c 512 /dev/zero > "$work/run/vexa.sys"
output=$(cd "$work/run" && printf 'y\n01:00:00\n02:00:00\n30\n' | "$work/root/usr/bin/vexaset")
echo "$output"
grep -q "^vexaset $version," <<<"$output"
grep -qx 'OK' <<<"$output"
[ "$(od -A n -t x1 -j 496 -N 16 "$work/run/vexa.sys")" \
    = " 1e 00 01 10 0e 00 00 20 1c 00 00 00 00 00 00 00" ]
echo "installed program wrote the block"
