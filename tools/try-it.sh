#!/usr/bin/env bash
# Builds vexaset and vexaget alone (no tests: CMake and a C++ compiler are
# all they need) and runs vexaset for real: on ./vexa.sys when there is one,
# otherwise on a scratch 512-byte vexa.sys in build/try, whose settings
# block is shown afterwards, as bytes and as vexaget reads it.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

missing=()
command -v cmake >/dev/null || missing+=("CMake 3.25 or newer (Debian: cmake)")
command -v make >/dev/null || missing+=("make (Debian: make)")
command -v c++ >/dev/null || command -v g++ >/dev/null || command -v clang++ >/dev/null \
    || missing+=("a C++20 compiler (Debian: g++)")
if [ ${#missing[@]} -gt 0 ]; then
    printf 'try-it: missing: %s\n' "${missing[@]}" >&2
    exit 1
fi

(cd "$source_dir" && cmake --preset tool >/dev/null && cmake --build --preset tool -j "$(nproc)" >/dev/null)
program="$source_dir/build/tool/vexaset"

if [ -e vexa.sys ]; then
    exec "$program" "$@"
fi
scratch="$source_dir/build/try"
mkdir -p "$scratch"
[ -e "$scratch/vexa.sys" ] || head -c 512 /dev/zero > "$scratch/vexa.sys"
echo "(no vexa.sys here: using $scratch/vexa.sys)"
(cd "$scratch" && "$program" "$@")
echo "Bytes 496 to 511 of $scratch/vexa.sys now:"
od -A d -t x1 -j 496 -N 16 "$scratch/vexa.sys"
echo "As vexaget reads them:"
"$source_dir/build/tool/vexaget" "$scratch/vexa.sys" || true
