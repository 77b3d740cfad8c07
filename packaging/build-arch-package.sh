#!/usr/bin/env bash
# Builds the Arch Linux package of a static build from the files CPack
# staged, with makepkg, into OUT: vexaset-VERSION-RELEASE-ARCH.pkg.tar.zst,
# made by PACKAGER, the same bytes for the same files and SOURCE_DATE_EPOCH
# wherever it is built. makepkg records the folder it ran in, so it runs in
# a mount namespace where that folder is always /mnt and pacman's database
# (whose packages it would list as the build's) an empty one; and as an
# ordinary user, as it insists: as root, as nobody; as anyone else, as
# themselves.
#     build-arch-package.sh PKGBUILD MAKEPKG_CONF CHANGELOG STAGE MAN_DIR PACKAGER OUT
set -euo pipefail
pkgbuild=$1
config=$2
changelog=$3
stage=$4
man_dir=$5
packager=$6
out=$7
: "${SOURCE_DATE_EPOCH:?must be the date of the sources}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixed=/mnt

# Everything makepkg reads or writes, in the one folder it sees.
cp "$pkgbuild" "$work/PKGBUILD"
cp "$config" "$work/makepkg.conf"
cp "$changelog" "$work/vexaset.changelog"
cp -r "$stage" "$work/stage"
mkdir "$work/man" "$work/home" "$work/build" "$work/packages" "$work/pacman"
printf '[options]\nDBPath = %s/pacman/\n' "$fixed" > "$work/pacman.conf"
cp "$man_dir/vexaset.1" "$man_dir/vexaget.1" "$work/man/"

makepkg_command=(env -i PATH=/usr/bin:/bin HOME=$fixed/home LC_ALL=C TZ=UTC
    SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" PACKAGER="$packager"
    BUILDDIR=$fixed/build PKGDEST=$fixed/packages SRCDEST=$fixed/build
    makepkg --config $fixed/makepkg.conf --noconfirm --noprogressbar)
# makepkg takes nothing of this environment (env -i above), nor do the
# programs that lead to it: a library preloaded here (libfaketime, where
# the reproducibility check turns the clock) would start again in each of
# them as nobody, unable to share its parent's state, and leave a state of
# its own in /dev/shm at each exec.
unset LD_PRELOAD
if [ "$(id -u)" = 0 ]; then
    chown -R nobody: "$work"
    unshare --mount --propagation private sh -c 'mount --bind "$1" "$2" && cd "$2" &&
        mount --bind pacman.conf /etc/pacman.conf && shift 2 &&
        exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"' \
        sh "$work" "$fixed" "${makepkg_command[@]}"
else
    unshare --user --map-root-user --mount sh -c 'mount --bind "$1" "$2" && cd "$2" &&
        mount --bind pacman.conf /etc/pacman.conf && shift 2 &&
        exec unshare --user --map-user="$0" --map-group="$0" "$@"' \
        "$(id -u)" "$work" "$fixed" "${makepkg_command[@]}"
fi
cp "$work"/packages/*.pkg.tar.zst "$out/"
