#!/usr/bin/env bash
# Starts or stops the virtual X display that the Windows programs of a test
# run open their windows on, for as long as the run lasts.
#     virtual_display.sh start|stop STATE_DIR
# start leaves the display's name (":N") in STATE_DIR/display once the
# display takes connections; stop ends it.
set -euo pipefail
action=$1
state=$2
mkdir -p "$state"

if [ "$action" = stop ]; then
    if [ -s "$state/pid" ]; then
        kill "$(cat "$state/pid")" 2>/dev/null || true
        while kill -0 "$(cat "$state/pid")" 2>/dev/null; do sleep 0.05; done
    fi
    rm -f "$state/pid" "$state/display" "$state/number"
    exit 0
fi

"$0" stop "$state"
: > "$state/number"
# Xvfb picks a free display and writes its number once it is ready; in a
# session of its own and with no stream of ours, it outlasts this script.
setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 \
    3>"$state/number" </dev/null >/dev/null 2>&1 &
echo $! > "$state/pid"
for _ in $(seq 600); do
    if [ -s "$state/number" ] && grep -q '^[0-9][0-9]*$' "$state/number"; then
        echo ":$(cat "$state/number")" > "$state/display"
        echo "display $(cat "$state/display")"
        exit 0
    fi
    kill -0 "$(cat "$state/pid")" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.05
done
echo "Xvfb took no connection within 30 s"
exit 1
