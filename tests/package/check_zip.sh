#!/usr/bin/env bash
# Makes the Windows .zip with the package preset PRESET and checks that it
# holds, at the top, the stripped programs, and the README for their users,
# the changelog, the license and their manuals as text with CRLF line ends,
# none wider than 79 columns: the README, changelog and license word for
# word their sources', each manual its manual page rendered as plain text.
#     check_zip.sh SOURCE_DIR PRESET
set -euo pipefail
source=$1
preset=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$source" && cpack --preset "$preset" -B "$work/out" >/dev/null)
zip=$(ls "$work"/out/vexaset-*-win*.zip)
mkdir "$work/unpacked"
listing=$(cd "$work/unpacked" && cmake -E tar xvf "$zip" 2>&1 | sed 's/^x //')
echo "$listing"
[ "$(sort <<<"$listing")" \
    = "$(printf 'CHANGELOG.txt\nLICENSE.txt\nMANUAL-vexaget.txt\nMANUAL.txt\nREADME.txt\nvexaget.exe\nvexaset.exe')" ]

for text in README CHANGELOG LICENSE MANUAL MANUAL-vexaget; do
    unpacked=$work/unpacked/$text.txt
    if grep -q $'[^\r]$\|^$' "$unpacked"; then
        echo "$text.txt has a line that does not end in CRLF"
        exit 1
    fi
    wide=$(sed 's/\r$//' "$unpacked" | awk 'length > 79 { print FNR ": " length }')
    if [ -n "$wide" ]; then
        echo "$text.txt has lines wider than 79 columns (line: columns): $wide"
        exit 1
    fi
    echo "$text.txt: $(wc -l <"$unpacked") lines, each ending in CRLF, none past 79 columns"
done
cmp <(sed 's/\r$//' "$work/unpacked/README.txt") <(sed 's/\r$//' "$source/build/$preset/README.txt")
grep -q "^vexaset .* for Windows" "$work/unpacked/README.txt"
cmp <(sed 's/\r$//' "$work/unpacked/CHANGELOG.txt") "$source/CHANGELOG.md"
cmp <(sed 's/\r$//' "$work/unpacked/LICENSE.txt") "$source/LICENSE"
# Plain text: no byte outside printable ASCII, no overstrike, and the
# page's own heading, sections and examples.
check_manual() { # file, then the lines it must hold
    local manual=$work/unpacked/$1
    shift
    if LC_ALL=C grep -q $'[^ -~\r]' "$manual"; then
        echo "$manual is not plain text"
        exit 1
    fi
    for line in '^NAME' '^SYNOPSIS' '^EXIT STATUS' "$@"; do
        grep -q -- "$line" "$manual" || { echo "$manual lacks $line"; exit 1; }
    done
}
check_manual MANUAL.txt '^VEXASET(1)' "vexaset '-?'"
check_manual MANUAL-vexaget.txt '^VEXAGET(1)' 'vexaget --answers > settings.txt'
for exe in vexaset vexaget; do
    /usr/bin/python3 "$source/tests/windows/check_exe.py" "$work/unpacked/$exe.exe" release
done
