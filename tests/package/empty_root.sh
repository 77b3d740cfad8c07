# Sourced by the package checks that install a package into an empty root
# and run the programs there. A root folder needs root: this user's own,
# or in a user namespace of its own where it is root; a machine that gives
# neither skips the check (SKIP_STATUS, 77 unless given), naming why.
#     source empty_root.sh
as_root=()
if [ "$(id -u)" != 0 ]; then
    if ! unshare --user --map-root-user true 2>/dev/null; then
        echo "skipped: an empty root needs root or a user namespace (unshare --map-root-user)"
        exit "${VEXASET_SKIP_STATUS:-77}"
    fi
    as_root=(unshare --user --map-root-user)
fi

# Runs the installed programs in ROOT, through EMULATOR when one is given:
# vexaset writes a block into a scratch /vexa.sys and vexaget reads it
# back as the same answers; then the scratch file (and the emulator) go.
#     run_programs_in_root ROOT VERSION [EMULATOR]
run_programs_in_root() {
    local root=$1 version=$2 emulator=${3-} runner output
    runner=("${as_root[@]}" chroot "$root")
    if [ -n "$emulator" ]; then
        cp "$(command -v "$emulator")" "$root/emulator"
        runner+=(/emulator)
    fi
    head -c 512 /dev/zero > "$root/vexa.sys"
    output=$(printf 'y\n01:00:00\n02:00:00\n30\n' | "${runner[@]}" /usr/bin/vexaset)
    echo "$output"
    grep -q "^vexaset $version," <<<"$output"
    grep -qx 'OK' <<<"$output"
    [ "$(od -A n -t x1 -j 496 -N 16 "$root/vexa.sys")" \
        = " 1e 00 01 10 0e 00 00 20 1c 00 00 00 00 00 00 00" ]
    [ "$("${runner[@]}" /usr/bin/vexaget --answers)" = "$(printf 'y\n01:00:00\n02:00:00\n30')" ]
    echo "in the root, vexaset wrote the block and vexaget read it back"
    rm -f "$root/vexa.sys" "$root/emulator"
}

# What is left in ROOT but folders and the package manager's own files,
# which are under the paths given, relative to ROOT.
#     left_in_root ROOT KEPT...
left_in_root() {
    local root=$1 kept
    shift
    local prune=()
    for kept in "$@"; do
        prune+=(-path "$root/$kept" -prune -o)
    done
    find "$root" -mindepth 1 "${prune[@]}" \( -not -type d -o -name 'vexaset*' \) -print
}
