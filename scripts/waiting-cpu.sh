#!/bin/sh
# Measures the processor time the program uses while it waits for the player,
# in a real window on a virtual X display (Xvfb), over ten seconds in each
# state: idle at the main menu (the opening box acknowledged), and - once a
# game can be started from the menu - a timed question waiting for its answer
# and the pause screen. The goals: below 1 % of one core (the pause below 2 %).
#
#   sh scripts/waiting-cpu.sh [path/to/mw] [state...]
#
# States: menu (default: all that can be reached). SECONDS_WAITING sets the
# length of each measurement; with SHOTS=folder, the program's own screenshot
# (F12) of each state is kept there as STATE.png after its measurement. Prints one line per state; exit code 1 when a
# state misses its goal, 77 when Xvfb or xdotool is missing.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
mw=${1:-$top/build/mw}
[ $# -gt 0 ] && shift
mw=$(cd "$(dirname "$mw")" && pwd)/$(basename "$mw")
states=${*:-menu}
seconds=${SECONDS_WAITING:-10}
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }
done
data=$(dirname "$mw")/data
[ -f "$data/GENERAL.MWD" ] || { echo "no GENERAL question set in $data"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
prog_pid=""
cleanup() {
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

n=$(( ($$ % 400) + 900 ))
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$n
i=0
until xdotool getmouselocation >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done

cp "$data"/GENERAL.* "$work"/
(cd "$work" && SDL_AUDIODRIVER=dummy MW_DATADIR="$data" exec "$mw" GENERAL) >"$work/out" 2>"$work/err" &
prog_pid=$!
i=0
until window=$(xdotool search --name '^Mindwick' 2>/dev/null | head -1) && [ -n "$window" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] || ! kill -0 "$prog_pid" 2>/dev/null && { echo "no window:"; cat "$work/err"; exit 1; }
    sleep 0.1
done
sleep 1

key() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --window "$window" "$@"
}

# /proc/PID/schedstat: nanoseconds on a processor, first field.
cpu() { cut -d' ' -f1 "/proc/$prog_pid/schedstat"; }
status=0
measure() {  # state, goal in hundredths of a per cent
    kill -0 "$prog_pid" 2>/dev/null || { echo "$1: the program ended"; status=1; return; }
    before=$(cpu)
    sleep "$seconds"
    after=$(cpu)
    awk -v state="$1" -v ns=$((after - before)) -v s="$seconds" -v goal="$2" 'BEGIN {
        share = ns / 1e7 / s
        printf "%-8s %d s: %.1f ms of processor time, %.2f %% of one core (goal below %.0f %%)\n",
               state, s, ns / 1e6, share, goal / 100
        exit share < goal / 100 ? 0 : 1 }' || status=1
    if [ -n "${SHOTS:-}" ]; then
        rm -f "$work"/SHOT*.PNG
        key F12
        sleep 0.5
        cp "$work"/SHOT0001.PNG "$SHOTS/$1.png" 2>/dev/null || echo "$1: no screenshot"
    fi
}

for state in $states; do
    case $state in
    menu)
        key Return  # the opening box's OK
        sleep 2
        measure menu 100
        ;;
    *)
        echo "$state: cannot be reached from the main menu yet"
        ;;
    esac
done
exit $status
