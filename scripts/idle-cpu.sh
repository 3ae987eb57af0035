#!/bin/sh
# Measures the processor time a program uses while it sits idle in its event
# loop in a real window: starts it on a virtual X display (Xvfb), lets it
# settle, then reports its share of one core over ten seconds. The goal is
# below 2 %.
#
#   sh scripts/idle-cpu.sh [program [arguments...]]
#
# Without a program it measures the event-loop test program of the build
# (build/tests/mw_eventloop). Set SECONDS_IDLE to measure longer or shorter.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 0 ] && set -- "$top/build/tests/mw_eventloop"
seconds=${SECONDS_IDLE:-10}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }

xvfb_pid=""
prog_pid=""
cleanup() {
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

n=$(( ($$ % 400) + 500 ))
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$n
sleep 1

"$@" >/dev/null 2>&1 &
prog_pid=$!
sleep 2
kill -0 "$prog_pid" 2>/dev/null || { echo "the program ended before the measurement"; exit 1; }

# /proc/PID/schedstat: nanoseconds on a processor, first field.
cpu() { cut -d' ' -f1 "/proc/$prog_pid/schedstat"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$prog_pid/status"; }
before=$(cpu)
wakes_before=$(switches)
sleep "$seconds"
after=$(cpu)
wakes_after=$(switches)

awk -v ns=$((after - before)) -v s="$seconds" -v w=$((wakes_after - wakes_before)) 'BEGIN {
    printf "idle for %d s: %.1f ms of processor time, %.2f %% of one core, %.1f wake-ups a second\n",
           s, ns / 1e6, ns / 1e7 / s, w / s }'
