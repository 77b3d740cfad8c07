#!/usr/bin/env bash
# Runs COMMAND (by default the README's test command, tools/test-all.sh)
# in the commit checked out, with the changes to its tracked files,
# inside a Debian root of the release SUITE (trixie, say) that mmdebstrap
# makes from Debian's mirror: a minimal system that tools/install-deps.sh
# fills as on a fresh machine. The filled root is kept under
# VEXASET_ROOTS (/var/cache/vexaset/debian-roots), keyed by what made it
# (the suite, install-deps.sh and this script), and each run works in a
# fresh layer over it, so that nothing of one run reaches the next. As
# root, in a mount namespace of its own: every mount ends with the run.
# With --collection, install-deps.sh fills it with what the collection's
# tests need alone.
#     test-in-debian-root.sh [--collection] SUITE [COMMAND...]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
fill=()
if [ "${1:-}" = --collection ]; then
    fill=(--collection)
    shift
fi
suite=$1
shift
[ $# -gt 0 ] || set -- bash tools/test-all.sh
cache=${VEXASET_ROOTS:-/var/cache/vexaset/debian-roots}
[ "$(id -u)" -eq 0 ] || { echo "test-in-debian-root: needs root" >&2; exit 1; }
command -v mmdebstrap >/dev/null || apt-get install -y -qq mmdebstrap >/dev/null

key=$(cat <(echo "$suite ${fill[*]}") "$source_dir/tools/install-deps.sh" \
    "$source_dir/tools/test-in-debian-root.sh" | sha256sum | cut -c1-16)
root=$cache/$suite-$key
mkdir -p "$cache"

# `command` inside the root `top`, in a mount namespace of its own: with
# OVERLAY=LOWER:UPPER:WORK, `top` is first made the layer UPPER over LOWER;
# then the kernel's file systems, a fresh /run and /tmp, and the root a
# mount point of its own, so that a row's own mount namespace can be made
# there too; /run as Debian has it, closed to all but root, as sshd asks
# of a folder that holds a ChrootDirectory.
inside() {
    local top=$1
    shift
    unshare --mount --propagation private -- bash -c '
        set -e
        top=$1; shift
        if [ -n "${OVERLAY:-}" ]; then
            IFS=: read -r lower upper work <<<"$OVERLAY"
            mount -t overlay overlay -o "lowerdir=$lower,upperdir=$upper,workdir=$work" "$top"
        else
            mount --bind "$top" "$top"
        fi
        mount -t proc proc "$top/proc"
        mount --rbind /sys "$top/sys"
        mount --rbind /dev "$top/dev"
        mount -t tmpfs -o mode=755 tmpfs "$top/run"
        mount -t tmpfs tmpfs "$top/tmp"
        cp /etc/resolv.conf "$top/etc/resolv.conf"
        exec chroot "$top" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            LANG=C.UTF-8 CI="${CI:-}" VEXASET_E2E_REQUIRE="${VEXASET_E2E_REQUIRE:-}" "$@"
    ' bash "$top" "$@"
}

# The sources as they stand, as a commit the root's own git can clone.
commit=$(git -C "$source_dir" stash create)
commit=${commit:-$(git -C "$source_dir" rev-parse HEAD)}

if [ ! -e "$root/.filled" ]; then
    echo "== a fresh Debian $suite root, filled by tools/install-deps.sh"
    rm -rf "$root.new"
    mmdebstrap --variant=minbase --include=ca-certificates,git \
        --aptopt='Acquire::Check-Valid-Until "false"' "$suite" "$root.new" \
        http://deb.debian.org/debian
    mkdir -p "$root.new/root/setup"
    cp "$source_dir/tools/install-deps.sh" "$root.new/root/setup/"
    inside "$root.new" bash /root/setup/install-deps.sh "${fill[@]}"
    rm -rf "$root.new/root/setup"
    touch "$root.new/.filled"
    rm -rf "$root"
    mv "$root.new" "$root"
fi

# The run's own layer over the root, the sources cloned into it.
layer=$(mktemp -d "$cache/run-XXXXXX")
trap 'rm -rf "$layer"' EXIT
mkdir -p "$layer/upper/root" "$layer/work" "$layer/top"
clone=$layer/upper/root/vexaset
git clone -q --no-checkout "$source_dir" "$clone"
git -C "$source_dir" push -q "$clone" "$commit:refs/heads/tested"
git -C "$clone" checkout -q tested
echo "== $* in Debian $suite ($(cat "$root/etc/debian_version"))"
OVERLAY="$root:$layer/upper:$layer/work" inside "$layer/top" \
    bash -c 'cd /root/vexaset && exec "$@"' bash "$@"
