#!/usr/bin/env bash
# The game's window on a desktop with a window manager (Openbox under Xvfb): it opens with its
# frame inside the screen, at 540x960 where that fits and scaled down, its shape kept, where it
# does not; resized by the window manager, it shows the whole picture between dark bars.
#   window_fit.sh GAME CONTENT_DIR WIDTHxHEIGHT
set -euo pipefail
game=$1 content=$2 screen=$3
sw=${screen%x*} sh=${screen#*x}

source "$(dirname "$0")/x_desktop.sh"
require window_fit Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils xwininfo:x11-utils xwd:x11-apps convert:imagemagick

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window_fit ($screen): $*" >&2; [ -f "$work/game.out" ] && tail -20 "$work/game.out" >&2; exit 1; }

start_desktop "${sw}x${sh}"

SDL_AUDIODRIVER=dummy "$game" --content "$content" --data-dir "$work/data" >"$work/game.out" 2>&1 &
pids+=($!)
await 30 xdotool search --name 'Kitchen Tower' || fail "no game window"
# The game's window is the one the manager framed (a search by name may find others of SDL's).
framed() {
    local id
    for id in $(xdotool search --name 'Kitchen Tower'); do
        if xprop -id "$id" _NET_FRAME_EXTENTS | grep -q =; then
            echo "$id" >"$work/wid"
            return 0
        fi
    done
    return 1
}
await 10 framed || fail "the window was not framed"
wid=$(cat "$work/wid")

# Where the window and its frame are, once it has stopped moving (it is placed in its first
# seconds, then left alone).
geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
settled() {
    local a b
    a=$(geometry); sleep 0.3; b=$(geometry)
    [ "$a" = "$b" ] && [ -n "$a" ]
}
# The game says when it has put the window in place; the window manager's move follows.
await 10 grep -q "The window is placed" "$work/game.out" || fail "the game did not place its window"
await 10 settled || fail "the window kept moving"
read -r x y w h < <(geometry)
read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
echo "window_fit ($screen): window ${w}x${h} at $x,$y, frame $left $right $top $bottom"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] || fail "the frame starts off the screen"
[ $((x + w + right)) -le "$sw" ] && [ $((y + h + bottom)) -le "$sh" ] || fail "the frame runs off the screen"
if [ $((960 + top + bottom)) -le "$sh" ]; then
    [ "$h" -eq 960 ] && [ "$w" -eq 540 ] || fail "shrunk although 540x960 fits"
else
    [ "$h" -lt 960 ] || fail "not scaled down on a screen too small for it"
fi
# The portrait shape, to a pixel of rounding.
[ $(((w * 960 - h * 540) * (w * 960 - h * 540))) -le $((960 * 960)) ] || fail "the shape is not kept (${w}x${h})"

# Resized wide, the picture keeps its shape between dark bars: the middle shows the game, the
# sides show the bars.
xdotool windowsize --sync "$wid" 900 600 || true
await 10 sh -c "xwininfo -id $wid | grep -q 'Width: 900'" || fail "the window would not resize"
colour() { xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
read -r x y w h < <(geometry)
await 10 sh -c "[ \"\$(xwd -root -silent | convert xwd:- -crop 1x1+$((x + 20))+$((y + 300)) -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}')\" = '#000000' ]" ||
    fail "no bar at the side of the resized window ($(colour $((x + 20)) $((y + 300))))"
[ "$(colour $((x + 450)) $((y + 300)))" != "#000000" ] || fail "nothing drawn in the middle of the resized window"
echo "window_fit ($screen): resized to ${w}x${h}, the picture between bars"
