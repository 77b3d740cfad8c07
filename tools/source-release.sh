#!/usr/bin/env bash
# Writes the source release of COMMIT (HEAD by default) into FOLDER:
# vexaset-VERSION.tar.gz, the commit's tree as git archive gives it under
# vexaset-VERSION/, its packaging/source_date filled in with the commit's
# time, compressed with no name or time of its own; prints its path.
#     source-release.sh FOLDER [COMMIT]
set -euo pipefail
folder=$1
commit=${2:-HEAD}
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
version=$(git -C "$source_dir" show "$commit:CMakeLists.txt" \
    | sed -n '/^project(vexaset/,/)/s/^ *VERSION \([0-9][0-9.]*\)$/\1/p')
[ -n "$version" ] || { echo "source-release: no version in $commit:CMakeLists.txt" >&2; exit 1; }
mkdir -p "$folder"
tarball="$(cd "$folder" && pwd)/vexaset-$version.tar.gz"
git -C "$source_dir" archive --format=tar --prefix="vexaset-$version/" "$commit" \
    | gzip -9n > "$tarball"
echo "$tarball"
