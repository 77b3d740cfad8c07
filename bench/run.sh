#!/usr/bin/env bash
# Times a full scripted run of vexaset (answers piped in, the time frame on)
# against the floor (a bare open, pwrite, fsync, close), against the shell way
# (printf piped into dd with conv=fsync), and on a 512-byte file against a
# 16 GiB sparse one; and the floor against itself without its sync, which is
# what the sync costs. Then vexaget reading the block back, in words, against
# its floor (the same calls, bare) and against od -j 496 -N 16.
# Prints the median times, the median of the paired ratios and each one's
# peak resident memory.       bash bench/run.sh [ROUNDS]
set -euo pipefail
rounds=${1:-2000}
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$source_dir" && cmake --preset native >/dev/null && cmake --build --preset native >/dev/null)
program="$source_dir/build/native/vexaset"
reader="$source_dir/build/native/vexaget"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/floor" "$source_dir/bench/floor.c"
cc -O2 -o "$work/pairs" "$source_dir/bench/pairs.c"
cc -O2 -o "$work/read_floor" "$source_dir/bench/read_floor.c"
mkdir "$work/small" "$work/sparse"
head -c 512 /dev/zero > "$work/small/vexa.sys"
truncate -s 16G "$work/sparse/vexa.sys"
printf 'y\n01:00:00\n02:00:00\n30\n' > "$work/answers"
dd_way="printf '\\036\\000\\001\\020\\016\\000\\000\\040\\034\\000\\000\\000\\000\\000\\000\\000' \
| dd of=vexa.sys bs=16 seek=496 oflag=seek_bytes conv=notrunc,fsync status=none"

compare() { # label, then the arguments of pairs after ROUNDS
    local label=$1
    shift
    read -r a b ratio peak_a peak_b < <("$work/pairs" "$rounds" "$@")
    printf '%-34s %8s us %8s us   ratio %s   peak %s KiB vs %s KiB\n' \
        "$label" "$a" "$b" "$ratio" "$peak_a" "$peak_b"
}

echo "$rounds paired runs each; medians; ratio = first / second"
compare "vexaset / floor" \
    "$work/small" "$work/answers" "$program" :: "$work/small" - "$work/floor"
compare "vexaset / printf | dd" \
    "$work/small" "$work/answers" "$program" :: "$work/small" - /bin/sh -c "$dd_way"
compare "floor / floor without sync" \
    "$work/small" - "$work/floor" :: "$work/small" - "$work/floor" nosync
compare "vexaset 16 GiB sparse / 512 B" \
    "$work/sparse" "$work/answers" "$program" :: "$work/small" "$work/answers" "$program"
compare "vexaget / its floor" \
    "$work/small" - "$reader" :: "$work/small" - "$work/read_floor"
compare "vexaget / od -j 496 -N 16" \
    "$work/small" - "$reader" :: "$work/small" - "$(command -v od)" -A n -t x1 -j 496 -N 16 vexa.sys
[ "$("$reader" --answers "$work/small/vexa.sys")" = "$(printf 'y\n01:00:00\n02:00:00\n30')" ] \
    || { echo "bench: vexaget read the block wrong" >&2; exit 1; }
cmp <(od -A n -t x1 -j 496 -N 16 "$work/small/vexa.sys") \
    <(printf ' 1e 00 01 10 0e 00 00 20 1c 00 00 00 00 00 00 00\n') \
    || { echo "bench: the block written is wrong" >&2; exit 1; }
[ "$(stat -c %s "$work/sparse/vexa.sys")" = $((16 << 30)) ] \
    || { echo "bench: the sparse file changed its size" >&2; exit 1; }
