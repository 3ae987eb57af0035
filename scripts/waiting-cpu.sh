#!/bin/sh
# Measures the processor time the program uses while it waits for the player,
# in a real window on a virtual X display (Xvfb), over ten seconds in each
# state it reaches by keys, in this order:
#   menu      idle at the main menu (the opening box acknowledged)
#   setup     the Setup dialog with Timed play ticked, the cursor blinking in
#             its seconds field (set to 600 and accepted after)
#   newgame   the New Game dialog, the cursor blinking in its questions field
#   question  a timed question of a one-player game waiting for its answer,
#             the clock counting down
#   pause     the pause over that question, its dots falling
# The goals: below 1 % of one core, the pause below 2 %.
#
#   sh scripts/waiting-cpu.sh [path/to/mw] [state...]
#
# The program walks through every state up to the last one named and is
# measured in the named ones (default: all). SECONDS_WAITING sets the length
# of each measurement; with SHOTS=folder, the program's own screenshot (F12)
# of each state is kept there as STATE.png after its measurement. Prints one
# line per state; exit code 1 when a state misses its goal, 77 when Xvfb or
# xdotool is missing. The environment reaches the program (SDL_RENDER_DRIVER
# and the like, to compare).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
mw=${1:-$top/build/mw}
[ $# -gt 0 ] && shift
mw=$(cd "$(dirname "$mw")" && pwd)/$(basename "$mw")
states=${*:-menu setup newgame question pause}
seconds=${SECONDS_WAITING:-10}
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }
done
data=$(dirname "$mw")/data
[ -f "$data/GENERAL.MWD" ] || { echo "no GENERAL question set in $data"; exit 1; }

. "$top/scripts/xvfb-common.sh"
work=$(mktemp -d)

xvfb_start 900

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

# Nanoseconds on a processor (the first field of schedstat), summed over
# all the program's threads: an OpenGL driver drawing in software (llvmpipe
# on a virtual display) does its work in threads of its own.
cpu() { cat /proc/$prog_pid/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f", ns }'; }
# The X server's time beside it: what the program sends it costs there.
xcpu() { cat /proc/$xvfb_pid/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f", ns }'; }
status=0
measure() {  # state, goal in hundredths of a per cent
    kill -0 "$prog_pid" 2>/dev/null || { echo "$1: the program ended"; status=1; return; }
    before=$(cpu)
    xbefore=$(xcpu)
    sleep "$seconds"
    after=$(cpu)
    xafter=$(xcpu)
    awk -v state="$1" -v ns=$((after - before)) -v xns=$((xafter - xbefore)) -v s="$seconds" -v goal="$2" 'BEGIN {
        share = ns / 1e7 / s
        printf "%-8s %d s: %.1f ms of processor time, %.2f %% of one core (goal below %.0f %%); X server %.1f ms\n",
               state, s, ns / 1e6, share, goal / 100, xns / 1e6
        exit share < goal / 100 ? 0 : 1 }' || status=1
    if [ -n "${SHOTS:-}" ]; then
        rm -f "$work"/SHOT*.PNG
        key F12
        sleep 0.5
        cp "$work"/SHOT0001.PNG "$SHOTS/$1.png" 2>/dev/null || echo "$1: no screenshot"
    fi
}

wanted() { case " $states " in *" $1 "*) return 0 ;; esac; return 1; }
last=$(echo $states | awk '{ print $NF }')
for state in menu setup newgame question pause; do
    case $state in
    menu)
        key Return  # the opening box's OK
        sleep 2
        ;;
    setup)
        key alt+u  # Setup
        sleep 0.5
        key alt+t  # Timed play on: the seconds field can be had
        sleep 0.5
        key Tab  # into the seconds field
        sleep 0.5
        key BackSpace BackSpace BackSpace 6 0 0
        sleep 2
        ;;
    newgame)
        key Return  # Setup's OK: timed play with 600 seconds
        sleep 0.5
        key alt+n  # New Game, two players chosen; three times Alt+P: one
        sleep 0.5
        key alt+p
        sleep 0.3
        key alt+p
        sleep 0.3
        key alt+p
        sleep 2
        ;;
    question)
        key Return  # New Game's OK
        sleep 0.5
        key Return  # the player's OK: the first question comes
        sleep 3
        ;;
    pause)
        key alt+p  # Pause
        sleep 2
        ;;
    esac
    if wanted $state; then
        case $state in
        pause) measure pause 200 ;;
        *) measure $state 100 ;;
        esac
    fi
    [ "$state" = "$last" ] && break
done
exit $status
