#!/usr/bin/env bash
# Makes the Windows .zip with the package preset PRESET and checks that it
# holds, at the top, the stripped program and its README and license as
# text with CRLF line ends, word for word the sources'.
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
[ "$(sort <<<"$listing")" = "$(printf 'LICENSE.txt\nREADME.txt\nvexaset.exe')" ]

for text in README LICENSE; do
    original=$source/$text
    [ "$text" = README ] && original=$source/README.md
    unpacked=$work/unpacked/$text.txt
    if grep -q $'[^\r]$\|^$' "$unpacked"; then
        echo "$text.txt has a line that does not end in CRLF"
        exit 1
    fi
    cmp <(sed 's/\r$//' "$unpacked") "$original"
    echo "$text.txt: $(wc -l <"$unpacked") lines, each ending in CRLF"
done
/usr/bin/python3 "$source/tests/windows/check_exe.py" "$work/unpacked/vexaset.exe" release
