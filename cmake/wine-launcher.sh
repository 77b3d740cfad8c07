#!/usr/bin/env bash
# Runs a Windows program under Wine:
#     wine-launcher.sh [--arch win32|win64] [--prefix DIR] PROGRAM [ARG...]
#
# --arch makes a new prefix 32-bit or 64-bit (WOW64); an existing one keeps
# what it was made as. Without it Wine's own default applies, which is
# 64-bit wherever Wine's 64-bit half is installed.
#
# The first start of a prefix boots Wine, whose helper processes would keep
# the caller's pipes open (a test would wait on them for ever). So, once per
# running server and under a lock, a persistent wineserver and the boot are
# started with every stream on /dev/null; the program then runs on its own
# streams. DIR serves the user who owns it or can make it; any other user
# (a test run as nobody) gets a private prefix of its own in the temp folder.
set -euo pipefail

arch=""
prefix=""
while [ $# -gt 0 ]; do
    case $1 in
        --arch) arch=$2; shift 2 ;;
        --prefix) prefix=$2; shift 2 ;;
        *) break ;;
    esac
done
[ -z "$arch" ] || export WINEARCH="$arch"
mkdir -p "$prefix" 2>/dev/null || true
if [ -z "$prefix" ] || [ ! -O "$prefix" ]; then
    prefix="${TMPDIR:-/tmp}/vexaset-wine-$(id -u)${arch:+-$arch}"
    mkdir -p -m 700 "$prefix"
    [ -O "$prefix" ] || { echo "wine-launcher: $prefix is not ours" >&2; exit 1; }
fi
export WINEPREFIX="$(cd "$prefix" && pwd)"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -w "${HOME:-/nonexistent}" ] || export HOME="$prefix"

{
    flock 9
    # The lock stays with this shell: the servers it starts must not inherit it.
    if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
        wine wineboot -i </dev/null >/dev/null 2>&1 9>&-
    fi
} 9>"$prefix/.boot-lock"

exec wine "$@"
