#!/usr/bin/env bash
# Builds vexaset and runs it for real: on ./vexa.sys when there is one,
# otherwise on a scratch 512-byte vexa.sys in build/try, whose settings
# block is shown afterwards.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

(cd "$source_dir" && cmake --preset native >/dev/null && cmake --build --preset native -j "$(nproc)" >/dev/null)
program="$source_dir/build/native/vexaset"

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
