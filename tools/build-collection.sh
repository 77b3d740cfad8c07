#!/usr/bin/env bash
# Builds the Ansible collection vexaset.fleet with ansible-galaxy into
# FOLDER: vexaset-fleet-VERSION.tar.gz, VERSION the project's, with the
# project's LICENSE and CHANGELOG.md, the same bytes from the same source
# wherever, whenever, in whichever time zone and by whichever
# ansible-galaxy it is built. Its files are copied with the source date as
# their time (as the programs' builds take it: SOURCE_DATE_EPOCH when set,
# else the commit's), and ansible-galaxy runs on a clock stopped there, in
# UTC.
#     build-collection.sh FOLDER
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(bash "$source_dir/tools/project-version.sh")
# The programs' own source date (cmake/source_date_epoch.cmake).
epoch=$(cmake -DPROJECT_VERSION="$version" -P "$source_dir/cmake/print_source_date_epoch.cmake")
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/ansible/ansible_collections/vexaset/fleet" "$work/fleet"
# Its version is the project's.
printf 'version: %s\n' "$version" >> "$work/fleet/galaxy.yml"
# The project's license and changelog, which cover the collection too.
cp "$source_dir/LICENSE" "$source_dir/CHANGELOG.md" "$work/fleet/"
find "$work/fleet" \( -name __pycache__ -o -name .pytest_cache \) -prune -exec rm -rf {} +
find "$work/fleet" -exec touch -h -d "$stamp UTC" {} +
(cd "$work/fleet" && TZ=UTC faketime -f "$stamp" \
    ansible-galaxy collection build --force --output-path "$work" >/dev/null)
# One form, whichever ansible-galaxy built it and wherever.
tarball=$(echo "$work"/vexaset-fleet-*.tar.gz)
python3 "$source_dir/tools/canonical_collection.py" "$tarball" "$epoch"
mv "$tarball" "$out/"
ls "$out/$(basename "$tarball")"
