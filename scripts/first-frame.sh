#!/bin/sh
# Measures the time from starting the program to its first picture in a real
# window on a virtual X display (Xvfb): tests/window/firstframe.c, compiled
# here, reads the clock just before it starts `mw GENERAL` and watches the
# display every millisecond for the window and for its first non-black
# pixels. Runs it RUNS times (default 10) and prints each run and the median.
#
#   sh scripts/first-frame.sh [path/to/mw]
#
# Exit code 77 when Xvfb, xdotool, a C compiler or the X library is missing.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
mw=${1:-$top/build/mw}
mw=$(cd "$(dirname "$mw")" && pwd)/$(basename "$mw")
runs=${RUNS:-10}
for tool in Xvfb xdotool cc; do
    command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }
done
data=$(dirname "$mw")/data
[ -f "$data/GENERAL.MWD" ] || { echo "no GENERAL question set in $data"; exit 1; }

. "$top/scripts/xvfb-common.sh"
work=$(mktemp -d)
cc -O2 -o "$work/firstframe" "$top/tests/window/firstframe.c" -lX11 2>"$work/cc.log" ||
    { echo "cannot build the watcher (no X library headers?)"; cat "$work/cc.log"; exit 77; }

xvfb_start 500

cp "$data"/GENERAL.* "$work"/
cd "$work"
export SDL_AUDIODRIVER=dummy MW_DATADIR="$data"
r=0
while [ $r -lt "$runs" ]; do
    "$work/firstframe" "$mw" GENERAL 2>/dev/null | grep 'first picture' | tee -a "$work/times"
    sleep 0.5
    r=$((r + 1))
done
# (A run whose window showed nothing within 5 s prints -1 and is left out
# of the median, but counted.)
sed 's/.*first picture after \([0-9.-]*\) ms/\1/' "$work/times" | sort -n |
    awk '$1 >= 0 { v[++n] = $1 } $1 < 0 { failed++ }
         END { if (n) printf "median of %d runs: first picture after %.1f ms", n, v[int((n + 1) / 2)]
               printf "%s\n", failed ? sprintf(" (%d runs showed nothing within 5 s)", failed) : "" }'
