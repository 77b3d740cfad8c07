#!/usr/bin/env bash
# Checks the Windows Installer package of the build in BUILD_DIR (its
# packages/, which make_packages.sh makes) over the life an administrator
# gives it, in a fresh Wine prefix of the kind WINE_ARCH, all of it with
# msiexec /qn. Its tables first: the PATH entry, the versions and short
# names of its files, the uninstall entry's fields, one component code and
# the same files in a later version, a package code that follows the
# content. Then, with the system PATH compared byte for byte before and
# after every step: installed, its files are in Program Files, its folder
# at the front of the PATH, both programs run by name from another folder,
# the uninstall entry names the folder; installed again or repaired,
# nothing changes; uninstalled, nothing is left and the PATH is what it
# was, also when it ended in ";" or was edited by hand in between; 1.0.1
# (the same files) replaces it in place, and it is refused over 1.0.1; a
# custom INSTALLDIR is kept through repair, upgrade and uninstall. The
# prefix's server is stopped at the end, whatever happened.
#     check_msi.sh SOURCE_DIR BUILD_DIR WINE_ARCH
set -euo pipefail
source=$1
build=$2
arch=$3
work=$(mktemp -d)
launcher=$source/cmake/wine-launcher.sh
prefix=$work/prefix
cleanup() { "$launcher" --prefix "$prefix" --stop || true; rm -rf "$work"; }
trap cleanup EXIT
wine_run() { "$launcher" --arch "$arch" --prefix "$prefix" "$@" </dev/null; }
windows_path() { echo "Z:$1" | tr / '\\'; }
fail() { echo "check_msi: $*"; exit 1; }

msi=$(ls "$build"/packages/vexaset-*.msi)
version=$(basename "$msi" | sed -E 's/^vexaset-(.*)-(x86|x64)\.msi$/\1/')
package_arch=$(basename "$msi" .msi | sed 's/.*-//')
echo "$(basename "$msi") in a fresh $arch prefix"

# What msiinfo shows of the tables that make it what it is.
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | sed -n "s/^$2\t//p"; }
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
table "$msi" Environment | grep -qxP 'SystemPath\t=-\*PATH\t\[INSTALLDIR\];\[~\]\tPrograms' \
    || fail "no PATH entry at the front in the Environment table"
for action in AppSearch WriteEnvironmentStrings RemoveEnvironmentStrings RemoveExistingProducts \
              WriteRegistryValues; do
    table "$msi" InstallExecuteSequence | grep -q "^$action	" || fail "no $action"
done
[ "$(property "$msi" ALLUSERS)" = 1 ] || fail "not per machine"
# The earlier version removed inside the upgrade's transaction: after
# InstallInitialize, before the first action that changes the machine.
sequence_of() { table "$msi" InstallExecuteSequence | awk -F'\t' -v a="$1" '$1 == a { print $3 }'; }
[ "$(sequence_of RemoveExistingProducts)" -gt "$(sequence_of InstallInitialize)" ] \
    && [ "$(sequence_of RemoveExistingProducts)" -lt "$(sequence_of ProcessComponents)" ] \
    || fail "RemoveExistingProducts at $(sequence_of RemoveExistingProducts), outside the transaction"
upgrade_code=$(property "$msi" UpgradeCode)
product_code=$(property "$msi" ProductCode)
table "$msi" Upgrade | grep -qxP "\\Q$upgrade_code\\E\t\t$version\t\t513\t\tWIX_UPGRADE_DETECTED" \
    || fail "no Upgrade row that takes versions up to $version itself"
template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
[ "$template" = "$([ "$package_arch" = x64 ] && echo x64 || echo Intel);1033" ] \
    || fail "summary template $template"
for name in ARPHELPLINK ARPURLINFOABOUT ARPCONTACT; do
    [ -n "$(property "$msi" $name)" ] || fail "no $name"
done
table "$msi" CustomAction | grep -qxP 'SetInstallLocation\t51\tARPINSTALLLOCATION\t\[INSTALLDIR\]\t' \
    || fail "InstallLocation is not set from INSTALLDIR"
# Every exe versioned as its version resource says, with no hash (which is
# for unversioned files); every name that is no 8.3 one with a short name.
files=$(table "$msi" File)
echo "$files"
file_version=$(/usr/bin/python3 -c 'import pefile, sys
info = pefile.PE(sys.argv[1]).VS_FIXEDFILEINFO[0]
print(f"{info.FileVersionMS >> 16}.{info.FileVersionMS & 0xffff}.{info.FileVersionLS >> 16}.{info.FileVersionLS & 0xffff}")' \
    "$build/vexaset.exe")
for exe in vexaset.exe vexaget.exe; do
    grep -qP "^$exe\tPrograms\t$exe\t[0-9]+\t\Q$file_version\E\t1033\t" <<<"$files" \
        || fail "$exe is not versioned $file_version in the File table"
    ! table "$msi" MsiFileHash | grep -q "^$exe	" || fail "$exe has a file hash"
done
while IFS=$'\t' read -r key component name rest; do
    long=${name#*|}
    if ! [[ $long =~ ^[A-Za-z0-9_-]{1,8}(\.[A-Za-z0-9_-]{1,3})?$ ]]; then
        [[ $name =~ ^[A-Z0-9_~-]{1,8}(\.[A-Z0-9_-]{1,3})?\|$long$ ]] || fail "$long has no short name: $name"
    fi
done <<<"$files"
echo "tables: PATH entry at the front, exes versioned $file_version, every short name, the entry's fields"

# The same files packed as 1.0.1, and as this version with one line of
# its README changed.
mkdir -p "$work/staged" "$work/next" "$work/retext/staged" "$work/retext/out"
(cd "$work/staged" && cmake -E tar xf "$build"/packages/vexaset-*.zip)
cmake -DVERSION=1.0.1 -DCPACK_TEMPORARY_DIRECTORY="$work/staged" \
      -DCPACK_PACKAGE_DIRECTORY="$work/next" -P "$build/windows_installer.cmake" >/dev/null
next_msi=$(ls "$work"/next/vexaset-1.0.1-*.msi)
next_code=$(property "$next_msi" ProductCode)
[ "$next_code" != "$product_code" ] || fail "1.0.1 has the product code of $version"
[ "$(table "$next_msi" Component)" = "$(table "$msi" Component)" ] \
    || fail "the components of 1.0.1 differ from those of $version"
[ "$(table "$next_msi" File)" = "$files" ] || fail "the files of 1.0.1 differ from those of $version"
cp -r "$work/staged/." "$work/retext/staged/"
sed -i '1s/$/ (changed)/' "$work/retext/staged/README.txt"
cmake -DCPACK_TEMPORARY_DIRECTORY="$work/retext/staged" -DCPACK_PACKAGE_DIRECTORY="$work/retext/out" \
      -P "$build/windows_installer.cmake" >/dev/null
retext_msi=$(ls "$work"/retext/out/vexaset-*.msi)
[ "$(package_code "$retext_msi")" != "$(package_code "$msi")" ] \
    || fail "a changed README kept the package code $(package_code "$msi")"
echo "1.0.1: one component code, the same files; a changed text: another package code"

"$launcher" --arch "$arch" --prefix "$prefix" --start
programs=Program\ Files
[ "$package_arch" = x86 ] && [ "$arch" = win64 ] && programs="Program Files (x86)"
folder="$prefix/drive_c/$programs/vexaset"
windows_folder="C:\\$programs\\vexaset\\"
custom_folder="$prefix/drive_c/Tools/vexaset"
windows_custom_folder='C:\Tools\vexaset\'
view=/reg:32
[ "$package_arch" = x64 ] && view=/reg:64
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'

msiexec() { wine_run msiexec "$@" /qn || fail "msiexec $* gave $?"; }
entry_field() { # product code, field
    wine_run reg query "$uninstall\\$1" /v "$2" "$view" 2>/dev/null \
        | sed -n "s/.*$2 *REG_[A-Z_]* *//p" | tr -d '\r'
}
entry() { entry_field "$1" DisplayVersion; }
remembered() { wine_run reg query 'HKLM\Software\vexaset' /v InstallDir "$view" 2>/dev/null \
                   | sed -n 's/.*InstallDir *REG_SZ *//p' | tr -d '\r'; }
path_value() { wine_run reg query "$environment" /v PATH | sed -n 's/.*PATH *REG_[A-Z_]* *//p' \
                   | tr -d '\r'; }
path_type() { wine_run reg query "$environment" /v PATH | sed -n 's/.*PATH *\(REG_[A-Z_]*\).*/\1/p'; }
set_path() { wine_run reg add "$environment" /v PATH /t "$path_type" /d "$1" /f >/dev/null; }
path_is() { # what the PATH must be, and the step after which
    [ "$(path_value)" = "$1" ] || fail "after $2 the PATH is '$(path_value)', not '$1'"
}
installed_files() { (cd "$1" && sha256sum ./*) | (cd "$work/staged" && sha256sum -c --quiet); }
no_files_in() { [ ! -e "$1" ] || [ -z "$(ls -A "$1")" ] || fail "files left in $1: $(ls "$1")"; }
state() { # what installing again or repairing must not change
    (cd "$folder" && sha256sum ./*); path_value; entry "$product_code"; remembered
}
runs_by_name() { # the version vexaget must give
    rm -rf "$work/elsewhere"
    mkdir "$work/elsewhere"
    head -c 600 /dev/zero > "$work/elsewhere/vexa.sys"
    local first
    first=$(cd "$work/elsewhere" && wine_run cmd /c vexaget --version | head -n 1 | tr -d '\r')
    [ "$first" = "vexaget (vexaset) $1" ] || fail "vexaget --version by name gave: $first"
    (cd "$work/elsewhere" && printf '\n5\n' | "$launcher" --arch "$arch" --prefix "$prefix" cmd /c vexaset) \
        | tr -d '\r' | grep -qx OK || fail "vexaset by name did not write"
    [ "$(od -An -tx1 -j496 -N16 "$work/elsewhere/vexa.sys" | tr -d ' \n')" \
        = 05000000000000000000000000000000 ] || fail "vexaset by name wrote no block"
}
path_type=$(path_type)
original=$(path_value)
echo "the PATH before: $original ($path_type)"

msiexec /i "$(windows_path "$msi")"
[ "$(cd "$folder" && ls | sort)" = "$(cd "$work/staged" && ls | sort)" ] || fail "installed $(ls "$folder")"
installed_files "$folder" || fail "an installed file differs from the package's"
path_is "$windows_folder;$original" "install"
[ "$(entry "$product_code")" = "$version" ] || fail "no uninstall entry for $product_code"
[ "$(entry_field "$product_code" InstallLocation)" = "$windows_folder" ] \
    || fail "InstallLocation is '$(entry_field "$product_code" InstallLocation)'"
for field in HelpLink URLInfoAbout Contact; do
    [ -n "$(entry_field "$product_code" $field)" ] || fail "the uninstall entry has no $field"
done
runs_by_name "$version"
echo "installed in $programs\\vexaset, at the front of the PATH, the entry naming it; both run by name"

before=$(state)
msiexec /i "$(windows_path "$msi")"
[ "$(state)" = "$before" ] || fail "installing again changed something"
msiexec /i "$(windows_path "$msi")" REINSTALL=ALL REINSTALLMODE=amus
[ "$(state)" = "$before" ] || fail "repairing changed something"
echo "installed again, repaired: nothing changed"

msiexec /x "$(windows_path "$msi")"
no_files_in "$folder"
[ -z "$(entry "$product_code")" ] || fail "the uninstall entry is left"
[ -z "$(remembered)" ] || fail "the remembered folder is left in the registry"
path_is "$original" "uninstall"
echo "uninstalled: no file, no entry, the PATH as it was"

set_path "$original;"
msiexec /i "$(windows_path "$msi")"
path_is "$windows_folder;$original;" "install over a PATH that ends in ;"
msiexec /x "$(windows_path "$msi")"
path_is "$original;" "uninstall from a PATH that ends in ;"
set_path "$original"
msiexec /i "$(windows_path "$msi")"
set_path "$(path_value);C:\\Hand"
msiexec /x "$(windows_path "$msi")"
path_is "$original;C:\\Hand" "uninstall from a PATH edited by hand"
set_path "$original"
echo "a PATH that ends in ; or was edited by hand: given back as it was"

msiexec /i "$(windows_path "$msi")"
msiexec /i "$(windows_path "$next_msi")"
[ -z "$(entry "$product_code")" ] || fail "$version is still installed beside 1.0.1"
[ "$(entry "$next_code")" = 1.0.1 ] || fail "1.0.1 did not replace $version"
installed_files "$folder" || fail "after the upgrade an installed file differs"
path_is "$windows_folder;$original" "the upgrade"
runs_by_name "$version"
# Refused with 1603, of which Linux sees the low byte, 67.
status=0
wine_run msiexec /i "$(windows_path "$msi")" /qn || status=$?
[ "$status" = $((1603 & 255)) ] || fail "$version over 1.0.1 gave $status, not 1603"
[ "$(entry "$next_code")" = 1.0.1 ] && [ -z "$(entry "$product_code")" ] \
    || fail "the refused downgrade changed the entries"
path_is "$windows_folder;$original" "the refused downgrade"
msiexec /x "$(windows_path "$next_msi")"
no_files_in "$folder"
path_is "$original" "uninstalling 1.0.1"
echo "1.0.1 replaced $version in place; $version refused over it (1603); uninstalled"

msiexec /i "$(windows_path "$msi")" "INSTALLDIR=$windows_custom_folder"
installed_files "$custom_folder" || fail "not installed in $windows_custom_folder"
no_files_in "$folder"
path_is "$windows_custom_folder;$original" "install into $windows_custom_folder"
[ "$(entry_field "$product_code" InstallLocation)" = "$windows_custom_folder" ] \
    || fail "InstallLocation is '$(entry_field "$product_code" InstallLocation)'"
msiexec /i "$(windows_path "$msi")" REINSTALL=ALL REINSTALLMODE=amus
no_files_in "$folder"
installed_files "$custom_folder" || fail "the repair left $windows_custom_folder"
msiexec /i "$(windows_path "$next_msi")"
no_files_in "$folder"
installed_files "$custom_folder" || fail "the upgrade left $windows_custom_folder"
path_is "$windows_custom_folder;$original" "the upgrade in $windows_custom_folder"
runs_by_name "$version"
msiexec /x "$next_code"
no_files_in "$custom_folder"
[ -z "$(entry "$next_code")" ] || fail "the uninstall entry is left"
path_is "$original" "uninstalling from $windows_custom_folder"
echo "$windows_custom_folder kept through repair and upgrade; uninstalled by product code: nothing left"

# The command line's folder wins over the remembered one: an upgrade told
# another folder goes there.
elsewhere="$prefix/drive_c/Elsewhere/vexaset"
windows_elsewhere='C:\Elsewhere\vexaset\'
msiexec /i "$(windows_path "$msi")"
msiexec /i "$(windows_path "$next_msi")" "INSTALLDIR=$windows_elsewhere"
installed_files "$elsewhere" || fail "the upgrade told INSTALLDIR=$windows_elsewhere is not there"
no_files_in "$folder"
path_is "$windows_elsewhere;$original" "the upgrade into $windows_elsewhere"
[ "$(remembered)" = "$windows_elsewhere" ] || fail "the folder remembered is '$(remembered)'"
msiexec /x "$next_code"
no_files_in "$elsewhere"
path_is "$original" "uninstalling from $windows_elsewhere"
echo "an upgrade given INSTALLDIR=$windows_elsewhere went there, and left nothing at uninstall"

# A per-user install is refused whole (1603): no file, no entry for any
# user, no remembered folder, the PATH untouched.
installer_keys() { wine_run reg query 'HKCU\Software\Microsoft\Installer' /s 2>/dev/null \
                       | grep -ci vexaset || true; }
status=0
wine_run msiexec /i "$(windows_path "$msi")" MSIINSTALLPERUSER=1 ALLUSERS= /qn || status=$?
[ "$status" = $((1603 & 255)) ] || fail "a per-user install gave $status, not 1603"
no_files_in "$folder"
[ -z "$(entry "$product_code")" ] && [ -z "$(remembered)" ] && [ "$(installer_keys)" = 0 ] \
    || fail "the refused per-user install left an entry or a key"
path_is "$original" "the refused per-user install"
echo "a per-user install (MSIINSTALLPERUSER=1 ALLUSERS=) refused with 1603; nothing written"

# An upgrade that fails: 1603, and no trace of the new version. Windows
# then rolls the removal of the installed version back, as it is part of
# the upgrade's transaction (the tables above); Wine's msi does not roll a
# removed product back, so what it keeps is shown, not required. It fails
# on a newer vexaset.exe (1.0.1 with its file version raised, and a
# package code of its own) that cannot replace the installed one:
# immutable, which root can make it here.
cp "$next_msi" "$work/failing.msi"
msibuild "$work/failing.msi" -q "UPDATE File SET Version='1.0.1.0' WHERE File='vexaset.exe'" \
    -s vexaset "$(msiinfo suminfo "$next_msi" | sed -n 's/^Author: //p')" \
    "$template" "{$(tr a-z A-Z < /proc/sys/kernel/random/uuid)}"
msiexec /i "$(windows_path "$msi")"
if chattr +i "$folder/vexaset.exe" 2>/dev/null; then
    status=0
    wine_run msiexec /i "$(windows_path "$work/failing.msi")" /qn || status=$?
    chattr -i "$folder/vexaset.exe"
    [ "$status" = $((1603 & 255)) ] || fail "the failing upgrade gave $status, not 1603"
    [ -z "$(entry "$next_code")" ] || fail "the failed upgrade left an entry for 1.0.1"
    echo "a failed upgrade gave 1603 and left no 1.0.1; Wine kept of $version:" \
         "entry '$(entry "$product_code")', PATH '$(path_value)', remembered '$(remembered)'," \
         "files: $(cd "$folder" && ls | tr '\n' ' ')"
    wine_run msiexec /x "$(windows_path "$msi")" /qn || true
else
    echo "skipped: a failed upgrade (this file system makes no file immutable: chattr +i)"
    msiexec /x "$(windows_path "$msi")"
fi
