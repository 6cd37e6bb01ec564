#!/usr/bin/env bash
# How much of one core the window build takes, in the states where it should take little.
# Runs the game in a real window under Xvfb (no window manager, Mesa's software GL, as a desktop
# without a GPU would) and reads the process's CPU time from /proc/PID/stat over a fixed span.
#
#   scripts/measure-idle.sh [BINARY [SECONDS]]     default: build/src/app/kitchen-tower, 10 s
#
# States:
#   static    a new game with the settings screen open, nothing moving
#   busy30    a 30-floor building, every station managed, at the 30 fps setting
#   busy60    the same at the 60 fps setting
#   hidden    the 30-floor building with its window unmapped (as minimised)
#   unfocused the 30-floor building after the focus went to another window
# Needs xvfb, xdotool, x11-apps (xev), x11-utils (xdpyinfo) and python3 from Debian; names the
# missing ones and the apt-get line that brings them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/src/app/kitchen-tower}
span=${2:-10}
settle=4

missing=()
for need in Xvfb:xvfb xdotool:xdotool xev:x11-apps xdpyinfo:x11-utils python3:python3; do
    command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "measure-idle: missing ${missing[*]}. Run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
fi
[ -x "$binary" ] || { echo "measure-idle: no game at $binary (build it first)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 2

ticks=$(getconf CLK_TCK)
# CPU seconds (user + system) of a process so far.
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A save with 30 floors at the level that gives the most cooks, every station managed.
make_busy_save() {
    local dir=$1 frames=$2
    mkdir -p "$dir"
    "$binary" --headless --data-dir "$dir" --seconds 1 >/dev/null 2>&1
    python3 - "$dir/prefs.sqlite3" "$root/content/configuration.json" "$frames" <<'PY'
import json, sqlite3, sys
db, conf, frames = sys.argv[1], json.load(open(sys.argv[2])), int(sys.argv[3])
c = sqlite3.connect(db)
key = conf["general"]["dataName"]
rec = json.loads(c.execute("select value from prefs where key=?", (key,)).fetchone()[0])
r = rec["restaurant"][0]
floors = conf["kitchen"]["maxFloor"]
level = max(conf["kitchen"]["bonusTransporterLevel"])
r["restaurant"]["level"] = max(conf["restaurant"]["bonusWaiterLevel"])
r["elevator"]["level"] = 50
r["kitchen"] = [{"level": level, "floor": i, "cash": 0} for i in range(floors)]
def manager(where, floor=0):
    return {"assign": True, "price": 0, "kitchenFloor": floor, "remainingTime": 0,
            "lastActive": r["dateTime"], "location": where, "skill": 0, "state": 0, "experience": 0}
r["profile"] = [manager(0, i) for i in range(floors)] + [manager(1), manager(2)]
rec["tutorialCompleted"] = [1, 2, 3, 4, 5, 6]
c.execute("update prefs set value=? where key=?", (json.dumps(rec), key))
c.execute("insert or replace into prefs(key, value) values('FrameRate', ?)", (frames,))
c.commit()
PY
}

# Starts the game on a data folder with a script; echoes its pid.
start_game() {
    local dir=$1 script=$2
    SDL_AUDIODRIVER=dummy "$binary" --data-dir "$dir" --script "$script" >"$dir/out.log" 2>&1 &
    echo $!
}

game_window() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --name 'Kitchen Tower' 2>/dev/null | head -1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}

# Prints "STATE  CPU%" for a running game.
measure() {
    local state=$1 pid=$2
    local a b
    a=$(cpu_of "$pid")
    sleep "$span"
    b=$(cpu_of "$pid")
    awk -v s="$state" -v a="$a" -v b="$b" -v t="$ticks" -v span="$span" \
        'BEGIN { printf "%-10s %6.1f%% of one core\n", s, 100 * (b - a) / t / span }'
}

run_state() {
    local state=$1
    local dir=$work/$state
    local script=$dir/script.txt
    case $state in
    static)
        mkdir -p "$dir"
        "$binary" --headless --data-dir "$dir" --seconds 1 >/dev/null 2>&1
        printf 'wait 1\ntap UI/TopBar/Settings\nwait 100000\n' >"$script" ;;
    busy30|hidden|unfocused) make_busy_save "$dir" 30; printf 'wait 100000\n' >"$script" ;;
    busy60) make_busy_save "$dir" 60; printf 'wait 100000\n' >"$script" ;;
    esac
    local pid
    pid=$(start_game "$dir" "$script")
    pids+=("$pid")
    local wid
    wid=$(game_window)
    [ -n "$wid" ] || { echo "$state: no window appeared" >&2; return; }
    sleep "$settle"
    case $state in
    hidden) xdotool windowunmap "$wid"; sleep 1 ;;
    unfocused)
        xdotool windowfocus "$wid" 2>/dev/null || true
        sleep 0.5
        xev -geometry 50x50+700+10 >/dev/null 2>&1 &
        pids+=($!)
        sleep 1
        local other
        other=$(xdotool search --name 'Event Tester' 2>/dev/null | head -1)
        [ -n "$other" ] && xdotool windowfocus "$other" 2>/dev/null || true
        sleep 1 ;;
    esac
    measure "$state" "$pid"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

echo "game: $binary, ${span} s per state"
for state in ${STATES:-static busy30 busy60 hidden unfocused}; do
    run_state "$state"
done
