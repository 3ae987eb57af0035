#!/bin/sh
# Checks that keys and clicks typed into the real window reach the program
# with the right scan codes, characters, shift flags and positions, at two
# window sizes (one the shape of the picture, one wider, with bars at the
# sides), and that Ctrl-C sent to the program does not stop it. Runs the
# event-loop test program on a virtual X display (Xvfb) and drives it with
# xdotool.
#
#   sh scripts/window-input-check.sh [path/to/mw_eventloop]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$top/build/tests/mw_eventloop}
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }
done

. "$top/scripts/xvfb-common.sh"
work=$(mktemp -d)

xvfb_start 100

SDL_AUDIODRIVER=dummy "$prog" >"$work/out" 2>"$work/err" &
prog_pid=$!
wid=$(xdotool search --sync --name '^Mindwick$' | head -1)

# Waits until the program has printed `count` lines.
wait_lines() {
    i=0
    while [ "$(wc -l <"$work/out")" -lt "$1" ]; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then
            echo "timed out waiting for the program; it printed:"; cat "$work/out"; exit 1
        fi
        sleep 0.1
    done
}
wait_lines 1

xdotool windowsize --sync "$wid" 640 480
xdotool windowfocus --sync "$wid"
# F11 and F12 belong to the window (fullscreen, screenshot) and never reach
# the program, so they are not typed here.
# Num Lock off, whatever the display started with: a keypad 8 typed with
# xdotool turns it on, then the Num Lock key turns it off.
xdotool key KP_8 Num_Lock
xdotool key a shift+a 1 shift+1 minus bracketleft semicolon apostrophe grave backslash comma \
    period slash space F1 F10 Escape Return Tab shift+Tab BackSpace \
    Home Up Prior Left Right End Down Next Insert Delete \
    KP_Up KP_Begin KP_Subtract KP_Add KP_Multiply KP_Divide KP_Enter \
    ctrl+a ctrl+z alt+f alt+1 alt+F4
xdotool mousemove --window "$wid" 100 100 mousedown 1 mousemove --window "$wid" 200 300 mouseup 1
xdotool mousemove --window "$wid" 639 479 click 3
wait_lines 49

xdotool windowsize --sync "$wid" 1000 500
sleep 0.3
# The 4:3 picture is 666 x 500 with bars 167 wide: the centre of the window
# is the centre of the screen; a click in the left bar lands on the left edge.
xdotool mousemove --window "$wid" 500 250 click 1
xdotool mousemove --window "$wid" 10 10 click 3
xdotool key shift+z
wait_lines 54

# Ctrl-C from the terminal: the program goes on.
kill -INT "$prog_pid"
sleep 0.3
xdotool key q
wait_lines 55
kill -0 "$prog_pid" || { echo "Ctrl-C stopped the program"; exit 1; }

sed 's/ time=[0-9]*//' "$work/out" >"$work/got"
cat >"$work/want" <<'EOF'
ready mouse=1
key scan=00 char=38 shift=20
key scan=1E char=61 shift=00
key scan=1E char=41 shift=02
key scan=02 char=31 shift=00
key scan=02 char=21 shift=02
key scan=0C char=2D shift=00
key scan=1A char=5B shift=00
key scan=27 char=3B shift=00
key scan=28 char=27 shift=00
key scan=29 char=60 shift=00
key scan=2B char=5C shift=00
key scan=33 char=2C shift=00
key scan=34 char=2E shift=00
key scan=35 char=2F shift=00
key scan=39 char=20 shift=00
key scan=3B char=00 shift=00
key scan=44 char=00 shift=00
key scan=01 char=1B shift=00
key scan=1C char=0D shift=00
key scan=0F char=09 shift=00
key scan=0F char=00 shift=02
key scan=0E char=08 shift=00
key scan=47 char=E0 shift=00
key scan=48 char=E0 shift=00
key scan=49 char=E0 shift=00
key scan=4B char=E0 shift=00
key scan=4D char=E0 shift=00
key scan=4F char=E0 shift=00
key scan=50 char=E0 shift=00
key scan=51 char=E0 shift=00
key scan=52 char=E0 shift=80
key scan=53 char=E0 shift=80
key scan=48 char=00 shift=80
key scan=4C char=00 shift=80
key scan=4A char=2D shift=80
key scan=4E char=2B shift=80
key scan=37 char=2A shift=80
key scan=E0 char=2F shift=80
key scan=1C char=0D shift=80
key scan=1E char=01 shift=84
key scan=2C char=1A shift=84
key scan=21 char=00 shift=88
key scan=02 char=00 shift=88
key scan=3E char=00 shift=88
press button=0 x=100 y=72
release button=0 x=200 y=218
press button=1 x=623 y=333
release button=1 x=623 y=333
press button=0 x=320 y=175
release button=0 x=320 y=175
press button=1 x=0 y=7
release button=1 x=0 y=7
key scan=2C char=5A shift=82
key scan=10 char=71 shift=80
EOF
if ! diff "$work/want" "$work/got"; then
    echo "the window input differs from what is expected (< expected, > got)"
    exit 1
fi
echo "window input: keys, clicks at two window sizes and Ctrl-C as expected"
