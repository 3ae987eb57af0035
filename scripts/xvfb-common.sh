# Sourced by the scripts that run a program in a real window on a virtual X
# display: `xvfb_start FIRST` starts Xvfb on a free display number from about
# FIRST on (the scripts take different ranges so that they can run side by
# side), exports DISPLAY and waits until the display answers. The cleanup
# ends the program (prog_pid) and Xvfb (xvfb_pid) and removes the scratch
# folder (work), whichever of them were set.
xvfb_pid=""
prog_pid=""
work=""
xvfb_cleanup() {
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$work" ] && rm -rf "$work" || true
}
trap xvfb_cleanup EXIT

xvfb_start() {
    n=$(( ($$ % 400) + $1 ))
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    i=0
    until xdotool getmouselocation >/dev/null 2>&1; do
        i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; exit 1; }
        sleep 0.1
    done
}
