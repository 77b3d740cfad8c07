#!/usr/bin/env bash
# Prints the project's version, as project() in CMakeLists.txt states it:
# of the checkout or source release this script is in, or of COMMIT.
#     project-version.sh [COMMIT]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -gt 0 ]; then
    lists=$(git -C "$source_dir" show "$1:CMakeLists.txt")
else
    lists=$(cat "$source_dir/CMakeLists.txt")
fi
version=$(sed -n '/^project(vexaset/,/)/s/^ *VERSION \([0-9][0-9.]*\)$/\1/p' <<<"$lists")
[ -n "$version" ] || { echo "project-version: no version in project() of CMakeLists.txt" >&2; exit 1; }
echo "$version"
