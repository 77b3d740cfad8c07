#!/usr/bin/env bash
# Packs both Windows widths (their builds must be there: build/win32 and
# build/win64) and checks what one 64-bit machine makes of their MSIs of
# one version, in a fresh 64-bit Wine prefix: each replaces the other, so
# that there is always one uninstall entry, one folder of programs and one
# PATH entry, and uninstalling it gives the PATH back as it was; a folder
# given at the install of one width is where the other installs, either
# way round.
#     check_msi_widths.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
launcher=$source/cmake/wine-launcher.sh
prefix=$work/prefix
cleanup() { "$launcher" --prefix "$prefix" --stop || true; rm -rf "$work"; }
trap cleanup EXIT
wine_run() { "$launcher" --arch win64 --prefix "$prefix" "$@" </dev/null; }
windows_path() { echo "Z:$1" | tr / '\\'; }
fail() { echo "check_msi_widths: $*"; exit 1; }

for preset in win32 win64; do
    bash "$source/tests/package/make_packages.sh" "$source" "$preset" "$work/$preset"
done
x86_msi=$(ls "$work"/win32/vexaset-*-x86.msi)
x64_msi=$(ls "$work"/win64/vexaset-*-x64.msi)
code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }

uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
msiexec() { wine_run msiexec "$@" /qn || fail "msiexec $* gave $?"; }
entries() { # the product codes of the uninstall entries named vexaset, in both views
    local view
    for view in /reg:32 /reg:64; do
        wine_run reg query "$uninstall" /s "$view" 2>/dev/null | tr -d '\r' \
            | awk '/^HKEY/ { key = $0; sub(/.*\\/, "", key) }
                   $1 == "DisplayName" && $2 == "REG_SZ" && $3 == "vexaset" { print key }'
    done | sort -u
}
path_value() { wine_run reg query "$environment" /v PATH | sed -n 's/.*PATH *REG_[A-Z_]* *//p' \
                   | tr -d '\r'; }
programs_in() { ls -A "$prefix/drive_c/$1/vexaset" 2>/dev/null || true; }

"$launcher" --arch win64 --prefix "$prefix" --start
original=$(path_value)
msiexec /i "$(windows_path "$x86_msi")"
[ "$(entries)" = "$(code "$x86_msi")" ] || fail "after x86 the entries are: $(entries)"
for step in x64 x86; do
    if [ "$step" = x64 ]; then
        msi=$x64_msi gone="Program Files (x86)" there="Program Files"
    else
        msi=$x86_msi gone="Program Files" there="Program Files (x86)"
    fi
    msiexec /i "$(windows_path "$msi")"
    [ "$(entries)" = "$(code "$msi")" ] || fail "after $step the entries are: $(entries)"
    [ -z "$(programs_in "$gone")" ] || fail "after $step, files are left in $gone: $(programs_in "$gone")"
    [ -n "$(programs_in "$there")" ] || fail "after $step, nothing is in $there"
    [ "$(path_value)" = "C:\\$there\\vexaset\\;$original" ] \
        || fail "after $step the PATH is $(path_value)"
    echo "$step of the same version replaced the other width: one entry, one folder, one PATH entry"
done
msiexec /x "$(windows_path "$x86_msi")"
[ -z "$(entries)" ] || fail "entries left: $(entries)"
[ "$(path_value)" = "$original" ] || fail "after uninstall the PATH is $(path_value)"
echo "uninstalled: no entry, the PATH as it was"

# A folder of the administrator's, given to one width: the other width's
# package, with no INSTALLDIR, installs there, and leaves nothing behind.
custom='Tools\vexaset'
for first in x86 x64; do
    if [ "$first" = x86 ]; then
        first_msi=$x86_msi second_msi=$x64_msi second=x64
    else
        first_msi=$x64_msi second_msi=$x86_msi second=x86
    fi
    msiexec /i "$(windows_path "$first_msi")" "INSTALLDIR=C:\\$custom\\"
    [ -n "$(programs_in Tools)" ] || fail "$first did not install into C:\\$custom"
    msiexec /i "$(windows_path "$second_msi")"
    [ "$(entries)" = "$(code "$second_msi")" ] || fail "after $second the entries are: $(entries)"
    for gone in "Program Files" "Program Files (x86)"; do
        [ -z "$(programs_in "$gone")" ] || fail "$second over $first went to $gone"
    done
    [ "$(programs_in Tools | sort | tr '\n' ' ')" = "CHANGELOG.txt LICENSE.txt MANUAL-vexaget.txt MANUAL.txt README.txt vexaget.exe vexaset.exe " ] \
        || fail "after $second over $first, C:\\$custom holds: $(programs_in Tools)"
    [ "$(path_value)" = "C:\\$custom\\;$original" ] || fail "after $second the PATH is $(path_value)"
    msiexec /x "$(windows_path "$second_msi")"
    [ -z "$(programs_in Tools)" ] && [ -z "$(entries)" ] && [ "$(path_value)" = "$original" ] \
        || fail "uninstalling $second left: $(programs_in Tools) $(entries) $(path_value)"
    echo "$first into C:\\$custom, then $second of the same version: $second there, then nothing left"
done
