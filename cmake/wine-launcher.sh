#!/usr/bin/env bash
# Runs a Windows program under Wine, or starts and stops a prefix's server:
#     wine-launcher.sh [--arch win32|win64] [--prefix DIR] [--wrapper WORD]... PROGRAM [ARG...]
#     wine-launcher.sh [--arch win32|win64] [--prefix DIR] --start
#     wine-launcher.sh [--prefix DIR] --stop
#
# --arch makes a new prefix 32-bit or 64-bit (WOW64); an existing one keeps
# what it was made as. Without it Wine's own default applies, which is
# 64-bit wherever Wine's 64-bit half is installed.
#
# Booting a prefix starts Wine's server and its helper processes, which
# would keep the caller's pipes open (a test would wait on them for ever),
# so they are started with every stream on /dev/null, under a lock. --start
# does that once for a whole test run: the server stays until --stop, and
# so does the prefix's shell, so that its desktop is up before any program
# runs (a desktop that a program's console brings up would hold that
# program's streams for seconds after it has ended). A program run when no
# server is up boots one the same way, which then stays for a short while
# after its last program ends. Each --wrapper WORD adds a word to a command
# that runs Wine's command line after its own (strace, say): it wraps Wine
# alone, never the server, which is up first.
#
# A step that fails ends the launcher with status 125, after a line on
# standard error that names the step, its status and the last of what it
# printed. Where VEXASET_LAUNCH_STEPS names a file, each step's name is
# added to it as the step begins, so that a caller whose program printed
# nothing can tell how far its launch got.
set -uo pipefail

arch=""
prefix=""
wrapper=()
action=run
while [ $# -gt 0 ]; do
    case $1 in
        --arch) arch=$2; shift 2 ;;
        --prefix) prefix=$2; shift 2 ;;
        --wrapper) wrapper+=("$2"); shift 2 ;;
        --start) action=start; shift ;;
        --stop) action=stop; shift ;;
        *) break ;;
    esac
done
announce() { # the step about to run, for VEXASET_LAUNCH_STEPS
    [ -z "${VEXASET_LAUNCH_STEPS:-}" ] || { echo "$1" >>"$VEXASET_LAUNCH_STEPS"; } 2>/dev/null
}

fail() { # STEP STATUS [OUTPUT]: says which step failed, with what, and
          # ends; the step's output file goes with it
    local said=""
    if [ -n "${3:-}" ]; then
        said=": $(tail -n 3 "$3" | tr '\n' ' ')"
        rm -f "$3"
    fi
    echo "wine-launcher: $1 failed with status $2$said" >&2
    exit 125
}

[ -z "$arch" ] || export WINEARCH="$arch"
if [ -n "$prefix" ]; then
    announce "make the prefix's folder"
    mkdir -p "$prefix" || fail "make the prefix's folder $prefix" $?
    WINEPREFIX="$(cd "$prefix" && pwd)" || fail "find the prefix's folder $prefix" $?
    export WINEPREFIX
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -w "${HOME:-/nonexistent}" ] || export HOME="${WINEPREFIX:-/tmp}"
prefix_dir="${WINEPREFIX:-$HOME/.wine}"
mkdir -p "$prefix_dir" || fail "make the prefix's folder $prefix_dir" $?

# Seconds that a server a program booted stays after its last program.
linger=10

# Every Windows process starts without address-space randomisation. Wine's
# loader maps the shared user data page at 0x7ffe0000, and Debian's Wine
# has no preloader to keep that range free: the kernel puts the loader's
# heap at a random place up to 1 GiB above it, and about one start in
# several thousand it lands there. Wine then says "failed to map the shared user
# data" on a debug channel that WINEDEBUG=-all silences and exits with
# status 1, before the program has run at all.
fixed_layout=(setarch -R)

step() { # STEP COMMAND...: runs it, its output kept aside in a file (a
         # server it starts would hold a pipe open); its failure ends all
    local name=$1 output="$prefix_dir/.launcher-$$.log" status
    shift
    announce "$name"
    "$@" </dev/null >"$output" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "$name" "$status" "$output"
    rm -f "$output"
}

server_up() { # this prefix's server runs
    announce "ask whether the server is up (wineserver -k0)"
    wineserver -k0 </dev/null >/dev/null 2>&1
}

desktop_up() { # this prefix's desktop process runs
    local process
    for process in $(pgrep -f '^C:\\windows\\system32\\explorer\.exe /desktop'); do
        tr '\0' '\n' <"/proc/$process/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" \
            && return 0
    done
    return 1
}

boot() { # the server's options
    step "start the server (wineserver $*)" wineserver "$@"
    step "boot the prefix (wineboot -i)" "${fixed_layout[@]}" wine wineboot -i
}

if [ "$action" = stop ]; then
    if server_up; then
        wineserver -k </dev/null >/dev/null 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
    fi
    exit 0
fi

announce "take the prefix's lock"
{
    flock 9 || fail "take the prefix's lock" $?
    # The lock stays with this shell: the servers it starts must not inherit it.
    if [ "$action" = start ]; then
        # A server that a program booted ends by itself: this one must not.
        if server_up; then
            wineserver -k 9>&- </dev/null >/dev/null 2>&1 || true
            wineserver -w 9>&- </dev/null >/dev/null 2>&1 || true
        fi
        boot -p 9>&-
        announce "start the desktop"
        setsid "${fixed_layout[@]}" wine explorer.exe </dev/null >/dev/null 2>&1 9>&- &
        for _ in $(seq 600); do desktop_up && break; sleep 0.05; done
        desktop_up || fail "start the desktop" 1
    elif ! server_up; then
        boot "-p$linger" 9>&-
    fi
} 9>"$prefix_dir/.boot-lock" || fail "open the prefix's lock $prefix_dir/.boot-lock" $?

[ "$action" = run ] || exit 0
# A 64-bit program goes to Wine's 64-bit loader: the other would start it
# through start.exe, which would then share its console.
loader=wine
if [ -f "$1" ] && [ "$(od -An -tx1 -j"$(od -An -tu4 -j60 -N4 "$1")" -N6 "$1" | tr -d ' \n')" = 504500006486 ]; then
    loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
fi
announce "run the program ($loader)"
exec "${fixed_layout[@]}" "${wrapper[@]}" "$loader" "$@"
