#!/usr/bin/env bash
# Runs a command on an X display of its own: Xvfb numbers the display itself (-displayfd), so two
# test runs on one machine never end up on the same server, as they can when a free number is
# guessed from the lock files first. The server goes when the command ends.
#   tests/sdl/on_own_display.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
exec 5>&-
for _ in $(seq 1 400); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || { echo "on_own_display: Xvfb exited before it took a display" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "on_own_display: Xvfb did not take a display within 20 s" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")" "$@"
