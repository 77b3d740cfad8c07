#!/usr/bin/env bash
# Checks that the Windows .zip of the build in BUILD_DIR (its packages/,
# which make_packages.sh makes) holds, at the top, the stripped programs,
# and the README for their users, the changelog, the license and their
# manuals as text with CRLF line ends, none wider than 79 columns: the
# README, changelog and license word for word their sources', each manual
# its manual page rendered as plain text.
#     check_zip.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
packages=$2/packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

zip=$(ls "$packages"/vexaset-*-win*.zip)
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
cmp <(sed 's/\r$//' "$work/unpacked/README.txt") <(sed 's/\r$//' "$2/README.txt")
grep -q "^vexaset .* for Windows" "$work/unpacked/README.txt"
# The changelog a plain list: each release's line and every item of
# CHANGELOG.md under it, none of its underlines or words for its editors.
changelog=$(sed 's/\r$//' "$work/unpacked/CHANGELOG.txt")
[ "$(sed -n 1p <<<"$changelog")" = "vexaset changelog: each release, newest first, and what it changed" ] \
    || { echo "CHANGELOG.txt has no title"; exit 1; }
! grep -qE '^[-=]+$' <<<"$changelog" || { echo "CHANGELOG.txt has an underline"; exit 1; }
[ "$(grep -E '^[0-9]+\.[0-9]+\.[0-9]+ \(|^- |^  ' <<<"$changelog")" \
    = "$(grep -E '^[0-9]+\.[0-9]+\.[0-9]+ \(|^- |^  ' "$source/CHANGELOG.md")" ] \
    || { echo "CHANGELOG.txt does not list CHANGELOG.md's releases and changes"; exit 1; }
cmp <(sed 's/\r$//' "$work/unpacked/LICENSE.txt") "$source/LICENSE"
# Plain text: no byte outside printable ASCII, no overstrike, no line
# justified (blanks widened between words) and no word broken at a hyphen;
# examples in cmd's words, none in a POSIX shell's; and the page's own
# heading, sections and examples.
check_manual() { # file, then the lines it must hold
    local manual=$work/unpacked/$1
    shift
    if LC_ALL=C grep -q $'[^ -~\r]' "$manual"; then
        echo "$manual is not plain text"
        exit 1
    fi
    local text
    text=$(sed 's/\r$//' "$manual")
    # (The block's table, "OFFSET, SIZE bytes  WHAT", is set in columns.)
    if sed -E 's/^ +[0-9]+, [0-9]+ bytes +//' <<<"$text" | grep -nE '[a-z,;]  +[a-z]'; then
        echo "$manual has justified lines"
        exit 1
    fi
    if grep -nE '[a-z]-$' <<<"$text"; then
        echo "$manual breaks words at a hyphen"
        exit 1
    fi
    if grep -nE '^ +\$ |printf' <<<"$text"; then
        echo "$manual has a POSIX shell's example"
        exit 1
    fi
    for line in '^NAME' '^SYNOPSIS' '^EXIT STATUS' "$@"; do
        grep -q -- "$line" <<<"$text" || { echo "$manual lacks $line"; exit 1; }
    done
}
check_manual MANUAL.txt '^VEXASET(1)' '^ *C:\\> vexaset -?$' '^ *C:\\> type answers.txt | vexaset$'
check_manual MANUAL-vexaget.txt '^VEXAGET(1)' '^ *C:\\> vexaget --answers > settings.txt$'
for exe in vexaset vexaget; do
    /usr/bin/python3 "$source/tests/windows/check_exe.py" "$work/unpacked/$exe.exe" release
done
