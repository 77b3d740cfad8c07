#!/usr/bin/env bash
# Makes the Windows Installer package with the package preset PRESET and
# checks it as an administrator meets it, in a fresh Wine prefix of the
# kind WINE_ARCH, all of it with msiexec /qn: installed, its files are in
# Program Files as the README says, its folder on the system PATH in the
# registry, both programs run by name from another folder, an uninstall
# entry stands; installed again, nothing changes; over an older version
# (the same files packed as 0.9.9), it replaces that one; uninstalled, no
# file, no entry and no PATH entry is left. The prefix's server is stopped
# at the end, whatever happened.
#     check_msi.sh SOURCE_DIR BUILD_DIR PRESET WINE_ARCH
set -euo pipefail
source=$1
build=$2
preset=$3
arch=$4
work=$(mktemp -d)
launcher=$source/cmake/wine-launcher.sh
prefix=$work/prefix
cleanup() { "$launcher" --prefix "$prefix" --stop || true; rm -rf "$work"; }
trap cleanup EXIT
wine_run() { "$launcher" --arch "$arch" --prefix "$prefix" "$@" </dev/null; }
windows_path() { echo "Z:$1" | tr / '\\'; }
fail() { echo "check_msi: $*"; exit 1; }

(cd "$source" && cpack --preset "$preset" -B "$work/out" >/dev/null)
msi=$(ls "$work"/out/vexaset-*.msi)
version=$(basename "$msi" | sed -E 's/^vexaset-(.*)-(x86|x64)\.msi$/\1/')
package_arch=$(basename "$msi" .msi | sed 's/.*-//')
echo "$(basename "$msi") in a fresh $arch prefix"

# What msiinfo shows of the tables that make it what it is.
table() { msiinfo export "$1" "$2" | tr -d '\r'; }
table "$msi" Environment | grep -qxP 'SystemPath\t=-\*PATH\t\[~\];\[INSTALLDIR\]\tPrograms' \
    || fail "no PATH entry in the Environment table"
for action in WriteEnvironmentStrings RemoveEnvironmentStrings RemoveExistingProducts; do
    table "$msi" InstallExecuteSequence | grep -q "^$action" || fail "no $action"
done
table "$msi" Property | grep -qxP 'ALLUSERS\t1' || fail "not per machine"
upgrade_code=$(table "$msi" Property | sed -n 's/^UpgradeCode\t//p')
product_code=$(table "$msi" Property | sed -n 's/^ProductCode\t//p')
table "$msi" Upgrade | grep -q "^$upgrade_code" || fail "no Upgrade row"
template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
[ "$template" = "$([ "$package_arch" = x64 ] && echo x64 || echo Intel);1033" ] \
    || fail "summary template $template"

# The same files, packed as an older version.
mkdir -p "$work/staged" "$work/old"
(cd "$work/staged" && cmake -E tar xf "$work"/out/vexaset-*.zip)
cmake -DVERSION=0.9.9 -DCPACK_TEMPORARY_DIRECTORY="$work/staged" \
      -DCPACK_PACKAGE_DIRECTORY="$work/old" -P "$build/windows_installer.cmake" >/dev/null
old_msi=$(ls "$work"/old/vexaset-0.9.9-*.msi)
old_code=$(table "$old_msi" Property | sed -n 's/^ProductCode\t//p')
[ "$old_code" != "$product_code" ] || fail "0.9.9 has the product code of $version"

"$launcher" --arch "$arch" --prefix "$prefix" --start
programs=Program\ Files
[ "$package_arch" = x86 ] && [ "$arch" = win64 ] && programs="Program Files (x86)"
folder="$prefix/drive_c/$programs/vexaset"
windows_folder="C:\\$programs\\vexaset\\"
view=/reg:32
[ "$package_arch" = x64 ] && view=/reg:64
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'

msiexec() { wine_run msiexec "$@" /qn || fail "msiexec $* gave $?"; }
entry() { wine_run reg query "$uninstall\\$1" /v DisplayVersion "$view" 2>/dev/null \
              | sed -n 's/.*DisplayVersion *REG_SZ *//p' | tr -d '\r'; }
path_value() { wine_run reg query "$environment" /v PATH | sed -n 's/.*PATH *REG_[A-Z_]* *//p' \
                   | tr -d '\r'; }
path_holds() { # how many times the PATH in the registry names the folder
    path_value | tr ';' '\n' | grep -cxF "$windows_folder" || true
}
state() { # what installing again must not change
    (cd "$folder" && sha256sum ./*) ; path_value; entry "$product_code"
}

msiexec /i "$(windows_path "$msi")"
listing=$(cd "$folder" && ls | sort)
expected=$(cd "$work/staged" && ls | sort)
[ "$listing" = "$expected" ] || fail "installed $listing, not $expected"
(cd "$folder" && sha256sum ./*) | (cd "$work/staged" && sha256sum -c --quiet) \
    || fail "an installed file differs from the package's"
[ "$(path_holds)" = 1 ] || fail "the PATH in the registry does not name $windows_folder once: $(path_value)"
[ "$(entry "$product_code")" = "$version" ] || fail "no uninstall entry for $product_code"
echo "installed in $programs\\vexaset, on the PATH, with an uninstall entry"

# Run by name from another folder, through the PATH.
mkdir "$work/elsewhere"
head -c 600 /dev/zero > "$work/elsewhere/vexa.sys"
first=$(cd "$work/elsewhere" && wine_run cmd /c vexaget --version | head -n 1 | tr -d '\r')
[ "$first" = "vexaget (vexaset) $version" ] || fail "vexaget --version by name gave: $first"
(cd "$work/elsewhere" && printf '\n5\n' | "$launcher" --arch "$arch" --prefix "$prefix" cmd /c vexaset) \
    | tr -d '\r' | grep -qx OK || fail "vexaset by name did not write"
[ "$(od -An -tx1 -j496 -N16 "$work/elsewhere/vexa.sys" | tr -d ' \n')" = 05000000000000000000000000000000 ] \
    || fail "vexaset by name wrote no block"
echo "vexaget --version and a piped vexaset run by name from another folder"

before=$(state)
msiexec /i "$(windows_path "$msi")"
[ "$(state)" = "$before" ] || fail "installing again changed something"
echo "installed again: nothing changed"

msiexec /x "$(windows_path "$msi")"
[ ! -e "$folder" ] || [ -z "$(ls -A "$folder")" ] || fail "files left: $(ls "$folder")"
[ -z "$(entry "$product_code")" ] || fail "the uninstall entry is left"
[ "$(path_holds)" = 0 ] || fail "the PATH still names the folder: $(path_value)"
echo "uninstalled: no file, no entry, no PATH entry"

msiexec /i "$(windows_path "$old_msi")"
[ "$(entry "$old_code")" = 0.9.9 ] || fail "0.9.9 did not install"
msiexec /i "$(windows_path "$msi")"
[ -z "$(entry "$old_code")" ] || fail "0.9.9 is still installed beside $version"
[ "$(entry "$product_code")" = "$version" ] || fail "$version did not replace 0.9.9"
[ "$(path_holds)" = 1 ] || fail "after the upgrade the PATH names the folder $(path_holds) times"
msiexec /x "$(windows_path "$msi")"
[ -z "$(entry "$product_code")" ] && [ "$(path_holds)" = 0 ] || fail "the upgrade left something"
echo "0.9.9 replaced by $version in place, then uninstalled"
