#!/usr/bin/env bash
# The Wine launcher's own failures: each ends it with status 125 and
# nothing on standard output, after a line on standard error that names
# the step that failed and what it said; VEXASET_LAUNCH_STEPS ends with
# that step, and nothing of the launcher's own is left in the prefix.
#     launcher_failures.sh LAUNCHER PROGRAM
set -u
launcher=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# NAME STEP PATTERN LAUNCHER-ARGUMENT...
expect_failure() {
    local name=$1 step=$2 pattern=$3 status
    shift 3
    : >"$work/steps"
    VEXASET_LAUNCH_STEPS="$work/steps" "$launcher" "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -eq 125 ] && [ ! -s "$work/out" ] && grep -qE "$pattern" "$work/err" \
        && [ "$(tail -n 1 "$work/steps")" = "$step" ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: status $status, standard error: $(cat "$work/err")," \
             "last step: $(tail -n 1 "$work/steps")"
        failed=1
    fi
}

expect_failure "a prefix that cannot be made" "make the prefix's folder" \
    "^wine-launcher: make the prefix's folder /proc/vexaset-nowhere failed with status 1$" \
    --prefix /proc/vexaset-nowhere "$program"
# Wine refuses a prefix its user does not own; only root can make one.
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/foreign" && chown 65534 "$work/foreign"
    expect_failure "a prefix of another user" "start the server (wineserver -p10)" \
        "^wine-launcher: start the server \(wineserver -p10\) failed with status [1-9][0-9]*: .*not owned by you" \
        --prefix "$work/foreign" "$program"
    if compgen -G "$work/foreign/.launcher-*.log" >/dev/null; then
        echo "FAILED: a prefix of another user: the failed step's log is left in it"
        failed=1
    fi
else
    echo "skipped: a prefix of another user, for want of root"
fi
exit "$failed"
