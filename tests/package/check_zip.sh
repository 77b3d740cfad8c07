#!/usr/bin/env bash
# Makes the Windows .zip with the package preset PRESET and checks that it
# holds, at the top, the stripped program, and its README, license and
# manual as text with CRLF line ends: the first two word for word the
# sources', the manual the manual page rendered as plain text.
#     check_zip.sh SOURCE_DIR PRESET
set -euo pipefail
source=$1
preset=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$source" && cpack --preset "$preset" -B "$work/out" >/dev/null)
zip=$(ls "$work"/out/vexaset-*-win32.zip)
mkdir "$work/unpacked"
listing=$(cd "$work/unpacked" && cmake -E tar xvf "$zip" 2>&1 | sed 's/^x //')
echo "$listing"
[ "$(sort <<<"$listing")" = "$(printf 'LICENSE.txt\nMANUAL.txt\nREADME.txt\nvexaset.exe')" ]

for text in README LICENSE MANUAL; do
    unpacked=$work/unpacked/$text.txt
    if grep -q $'[^\r]$\|^$' "$unpacked"; then
        echo "$text.txt has a line that does not end in CRLF"
        exit 1
    fi
    echo "$text.txt: $(wc -l <"$unpacked") lines, each ending in CRLF"
done
cmp <(sed 's/\r$//' "$work/unpacked/README.txt") "$source/README.md"
cmp <(sed 's/\r$//' "$work/unpacked/LICENSE.txt") "$source/LICENSE"
# Plain text: no byte outside printable ASCII, no overstrike, and the
# page's own heading, sections and examples.
if LC_ALL=C grep -q $'[^ -~\r]' "$work/unpacked/MANUAL.txt"; then
    echo "MANUAL.txt is not plain text"
    exit 1
fi
for line in '^VEXASET(1)' '^NAME' '^SYNOPSIS' '^EXIT STATUS' "vexaset '-?'"; do
    grep -q -- "$line" "$work/unpacked/MANUAL.txt" || { echo "MANUAL.txt lacks $line"; exit 1; }
done
/usr/bin/python3 "$source/tests/windows/check_exe.py" "$work/unpacked/vexaset.exe" release
