#!/usr/bin/env bash
# Builds and starts the viewer. With a display it opens the window and returns
# when the window is closed. Without one it starts Xvfb, saves a screenshot of
# the first frame, closes the window as a user would and ends with the
# viewer's exit status.
. "$(dirname "$0")/lib.sh"
if [ -n "${DISPLAY:-}" ]; then
    scripts/setup.sh viewer
else
    scripts/setup.sh viewer headless
fi
scripts/build.sh viewer
viewer=build/viewer/app/wibble

if [ -n "${DISPLAY:-}" ]; then
    exec "$viewer" "$@"
fi

work=$(mktemp -d)
# Whether a process started here has not been waited for yet.
running() { [ -d "/proc/$1" ]; }
screenshot=${SCREENSHOT:-out/wibble.png}
mkdir -p "$(dirname "$screenshot")"
# Xvfb writes its display number to the pipe once it takes connections; what
# it says besides is shown where it does not.
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/ready" 2>"$work/xvfb.log" &
server=$!
trap '! running "$server" || kill "$server"; rm -rf "$work"' EXIT
if ! read -r number <"$work/ready"; then
    cat "$work/xvfb.log" >&2
    echo "run: Xvfb did not start, so the viewer has no display to run on" >&2
    exit 1
fi
export DISPLAY=":$number"
echo "run: no display, so the viewer runs on Xvfb at $DISPLAY"

# The frame's last words (" springs: ") and the window's title are the
# program's own, as tests/support/Expected.h states them.
title="Assignment 4"
# The trace goes to the terminal and to a file, where the first frame is awaited.
: >"$work/trace"
exec 4> >(tee "$work/trace" >&2)
tee_pid=$!
LIBGL_ALWAYS_SOFTWARE=1 "$viewer" "$@" 2>&4 &
pid=$!
frame_limit=30
for _ in $(seq $((frame_limit * 10))); do
    grep -q " springs: " "$work/trace" && break
    running "$pid" || break
    sleep 0.1
done

# The screenshot waits until the window shows the frame: the trace's " springs: "
# comes before the drawing and the swap of the buffers.
shot=""
if grep -q " springs: " "$work/trace" &&
    window=$(build/viewer/tools/wait_for_frame "$DISPLAY" "$title" $frame_limit); then
    maim --hidecursor --window "$window" "$screenshot" && shot=$screenshot
fi
# Closed as a window manager closes it, frame or no frame; ended where it has
# no window to close and runs still.
if ! build/viewer/tools/close_window "$DISPLAY" "$title" && running "$pid"; then
    echo "run: so the viewer is ended" >&2
    kill "$pid"
fi
status=0
wait "$pid" || status=$?
exec 4>&-
wait "$tee_pid" || true
echo
echo "run: the viewer ended with status $status"
if [ -z "$shot" ]; then
    echo "run: no frame was shown within $frame_limit s, so no screenshot was saved" >&2
    [ "$status" -ne 0 ] || status=1
else
    echo "run: screenshot of the first frame saved to $shot"
fi
exit "$status"
