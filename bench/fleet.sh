#!/usr/bin/env bash
# Times vexaset.fleet over 200 local hosts (each a folder with its own
# vexa.sys, forks 10) against the floor: ansible -m raw -a true over the
# same hosts, one round trip each. First with every host already holding
# the settings (nothing written: one round trip each too), then with every
# host to change (the read, then the write and its read-back). Runs
# alternate which goes first; prints the median times and the median of
# the paired ratios.      bash bench/fleet.sh [ROUNDS]
set -euo pipefail
rounds=${1:-5}
hosts=200
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$source_dir" && cmake --preset native >/dev/null && cmake --build --preset native >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ANSIBLE_COLLECTIONS_PATH=$source_dir/ansible ANSIBLE_LOCALHOST_WARNING=False
{
    echo "[fleet]"
    for n in $(seq -w 1 $hosts); do
        mkdir "$work/h$n"
        head -c 600 /dev/zero > "$work/h$n/vexa.sys"
        echo "h$n ansible_connection=local vexa_path=$work/h$n"
    done
} > "$work/inventory"
cat > "$work/play.yml" <<PLAY
- hosts: fleet
  gather_facts: false
  tasks:
    - vexaset.fleet.settings:
        path: "{{ vexa_path }}"
        timeframe: "{{ frame_on }}"
        start: "{{ '01:00:00' if frame_on else omit }}"
        end: "{{ '02:00:00' if frame_on else omit }}"
        timeout: 30
        vexaset: $source_dir/build/native/vexaset
        vexaget: $source_dir/build/native/vexaget
PLAY
seconds() { # the command's wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
play() { ansible-playbook -i "$work/inventory" --forks 10 "$work/play.yml" -e "{\"frame_on\": $1}"; }
floor() { ansible fleet -i "$work/inventory" --forks 10 -m raw -a true; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() { # label, frame_on of the play, frame_on of the round before it
    local label=$1 frame=$2 before=$3 i a b
    : > "$work/a"; : > "$work/b"; : > "$work/r"
    for i in $(seq "$rounds"); do
        play "$before" >/dev/null 2>&1
        if [ $((i % 2)) -eq 1 ]; then
            a=$(seconds play "$frame"); b=$(seconds floor)
        else
            b=$(seconds floor); play "$before" >/dev/null 2>&1; a=$(seconds play "$frame")
        fi
        echo "$a" >> "$work/a"; echo "$b" >> "$work/b"; echo "$a / $b" | bc -l >> "$work/r"
    done
    printf '%-34s %7.2f s  %7.2f s  ratio %.3f\n' "$label" "$(median < "$work/a")" \
        "$(median < "$work/b")" "$(median < "$work/r")"
}

echo "$hosts local hosts, forks 10, $rounds paired rounds; medians; ratio = play / raw true"
measure "unchanged hosts / raw true" true true
measure "hosts that change / raw true" true false
