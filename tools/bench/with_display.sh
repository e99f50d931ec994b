#!/bin/sh
# Runs the command on the current display, or on a virtual one when there is none.
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ] || ! command -v xvfb-run >/dev/null; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
