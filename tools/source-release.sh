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
version=$(bash "$source_dir/tools/project-version.sh" "$commit")
mkdir -p "$folder"
tarball="$(cd "$folder" && pwd)/vexaset-$version.tar.gz"
git -C "$source_dir" archive --format=tar --prefix="vexaset-$version/" "$commit" \
    | gzip -9n > "$tarball"
echo "$tarball"
