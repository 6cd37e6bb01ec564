#!/usr/bin/env bash
# What the window build costs in the states a player leaves it in, beside a floor program.
# Each case runs the game in a real window under Xvfb with a window manager (openbox), while the
# floor program (build/bench/platform/kt-floor-window: a blank 540x960 window on SDL's software
# renderer, presenting 60 frames a second with sleep pacing) runs on a display of its own over
# the same span. Both CPU figures come from /proc/PID/stat, so the ratio of the two is what
# counts on a shared, loaded machine; the load average is printed beside them. The pixels the
# game drew and sent to the display come from its --draw-stats file, its memory from VmRSS.
#
#   scripts/measure-idle.sh [BINARY [SECONDS]]     default: build/src/app/kitchen-tower, 10 s
#
# Cases (CASES="still arrow" runs some):
#   still      settings open over a game with nothing moving (tutorial done, no cash to spend)
#   arrow      settings open over a fresh game, whose level-up arrow hops behind the screen
#   busy60     a 30-floor building, every station managed, at the 60 fps setting
#   busy30     the same at the 30 fps setting
#   unfocused  the busy building at 60 fps after the focus went to another window
#   minimised  the busy building, its window minimised
#   hidden     the busy building, its window unmapped
# Then, when the benchmark is built, one frame without drawing at 30 and 300 floors
# (BM_BusyBuildingFrame of build/bench/economy/bench_stations).
# Needs xvfb, openbox, xdotool, x11-apps (xev), x11-utils (xdpyinfo) and python3 from Debian;
# names the missing ones and the apt-get line that brings them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/src/app/kitchen-tower}
span=${2:-10}
settle=5
floor_binary=${FLOOR:-$root/build/bench/platform/kt-floor-window}
bench=${BENCH:-$root/build/bench/economy/bench_stations}

missing=()
for need in Xvfb:xvfb openbox:openbox xdotool:xdotool xev:x11-apps xdpyinfo:x11-utils python3:python3; do
    command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "measure-idle: missing ${missing[*]}. Run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
fi
[ -x "$binary" ] || { echo "measure-idle: no game at $binary (build it first)" >&2; exit 1; }
[ -x "$floor_binary" ] || { echo "measure-idle: no floor program at $floor_binary (ninja -C build kt-floor-window)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server on a free display with a window manager; sets $display. (Not run in a
# command substitution: the servers' pids must reach the cleanup's list.)
start_display() {
    local d
    for _ in $(seq 20); do
        d=:$((90 + RANDOM % 400))
        [ -e "/tmp/.X11-unix/X${d#:}" ] || break
    done
    Xvfb "$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=$d openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
    display=$d
}
start_display
game_display=$display
start_display
floor_display=$display
export DISPLAY=$game_display

ticks=$(getconf CLK_TCK)
# CPU seconds (user + system) of a process so far.
cpu_of() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
stat_of() { awk -v k="$2" '$1 == k {print $2}' "$1" 2>/dev/null || echo 0; }
rss_of() { awk '/^VmRSS/ {print $2 / 1024}' "/proc/$1/status"; }

# A save: "busy" has 30 floors at the level that gives the most cooks, every station managed;
# "still" has the tutorial done and no cash. FRAMES is the frame-rate setting.
make_save() {
    local dir=$1 kind=$2 frames=$3
    mkdir -p "$dir"
    "$binary" --headless --data-dir "$dir" --seconds 1 >/dev/null 2>&1
    python3 - "$dir/prefs.sqlite3" "$root/content/configuration.json" "$kind" "$frames" <<'PY'
import json, sqlite3, sys
db, conf, kind, frames = sys.argv[1], json.load(open(sys.argv[2])), sys.argv[3], int(sys.argv[4])
c = sqlite3.connect(db)
key = conf["general"]["dataName"]
rec = json.loads(c.execute("select value from prefs where key=?", (key,)).fetchone()[0])
r = rec["restaurant"][0]
rec["tutorialCompleted"] = [1, 2, 3, 4, 5, 6]
if kind == "still":
    rec["cash"] = 0
elif kind == "busy":
    floors = conf["kitchen"]["maxFloor"]
    level = max(conf["kitchen"]["bonusTransporterLevel"])
    r["restaurant"]["level"] = max(conf["restaurant"]["bonusWaiterLevel"])
    r["elevator"]["level"] = 50
    r["kitchen"] = [{"level": level, "floor": i, "cash": 0} for i in range(floors)]
    def manager(where, floor=0):
        return {"assign": True, "price": 0, "kitchenFloor": floor, "remainingTime": 0,
                "lastActive": r["dateTime"], "location": where, "skill": 0, "state": 0, "experience": 0}
    r["profile"] = [manager(0, i) for i in range(floors)] + [manager(1), manager(2)]
if kind != "fresh":
    c.execute("update prefs set value=? where key=?", (json.dumps(rec), key))
c.execute("insert or replace into prefs(key, value) values('FrameRate', ?)", (frames,))
c.commit()
PY
}

game_window() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --name 'Kitchen Tower' 2>/dev/null | head -1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}

printf '%s, %s s a case, %s cores; CPU in %% of one core\n' "$binary" "$span" "$(nproc)"
printf '%-10s %7s %7s %7s %11s %11s %7s  %s\n' case game floor ratio drawn/s shown/s RSS load
run_case() {
    local name=$1
    local dir=$work/$name
    local script=$dir/script.txt
    case $name in
    still) make_save "$dir" still 60; printf 'wait 1\ntap UI/TopBar/Settings\nwait 100000\n' >"$script" ;;
    arrow) make_save "$dir" fresh 60; printf 'wait 1\ntap UI/TopBar/Settings\nwait 100000\n' >"$script" ;;
    busy30) make_save "$dir" busy 30; printf 'wait 100000\n' >"$script" ;;
    busy60|unfocused|minimised|hidden) make_save "$dir" busy 60; printf 'wait 100000\n' >"$script" ;;
    *) echo "measure-idle: no case $name" >&2; return ;;
    esac
    SDL_AUDIODRIVER=dummy "$binary" --data-dir "$dir" --script "$script" --draw-stats "$dir/stats" \
        >"$dir/out.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local wid
    wid=$(game_window)
    [ -n "$wid" ] || { echo "$name: no window appeared" >&2; return; }
    sleep "$settle"
    case $name in
    minimised) xdotool windowminimize "$wid"; sleep 1 ;;
    hidden) xdotool windowunmap "$wid"; sleep 1 ;;
    unfocused)
        xev -geometry 200x200+900+10 >/dev/null 2>&1 &
        pids+=($!)
        sleep 1
        local other
        other=$(xdotool search --name 'Event Tester' 2>/dev/null | head -1)
        [ -n "$other" ] && xdotool windowactivate "$other" 2>/dev/null || true
        sleep 1 ;;
    esac
    DISPLAY=$floor_display "$floor_binary" >/dev/null 2>&1 &
    local floor=$!
    pids+=("$floor")
    sleep 1
    if [ -n "${SHOT_DIR:-}" ] && [ "$name" != minimised ] && [ "$name" != hidden ]; then
        import -window "$wid" "$SHOT_DIR/$name.png" 2>/dev/null || true
    fi
    local a fa ta da sa load
    a=$(cpu_of "$pid"); fa=$(cpu_of "$floor")
    ta=$(stat_of "$dir/stats" seconds)
    da=$(stat_of "$dir/stats" pixels_drawn); sa=$(stat_of "$dir/stats" pixels_presented)
    sleep "$span"
    local b fb tb db sb rss
    b=$(cpu_of "$pid"); fb=$(cpu_of "$floor"); rss=$(rss_of "$pid")
    tb=$(stat_of "$dir/stats" seconds)
    db=$(stat_of "$dir/stats" pixels_drawn); sb=$(stat_of "$dir/stats" pixels_presented)
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    # The stats file is rewritten about once a second (and not at all while the game is
    # paused): its pixels are divided by the time between its two lines read.
    awk -v n="$name" -v a="$a" -v b="$b" -v fa="$fa" -v fb="$fb" -v da="$da" -v db="$db" -v sa="$sa" \
        -v sb="$sb" -v ta="$ta" -v tb="$tb" -v s="$span" -v rss="$rss" -v load="$load" 'BEGIN {
        g = 100 * (b - a) / s; f = 100 * (fb - fa) / s; t = tb - ta
        printf "%-10s %6.2f%% %6.2f%% %6.2fx %11.0f %11.0f %5.0fMB  %s\n", n, g, f, (f > 0 ? g / f : 0),
               (t > 0 ? (db - da) / t : 0), (t > 0 ? (sb - sa) / t : 0), rss, load }'
    kill "$floor" "$pid" 2>/dev/null || true
    wait "$floor" "$pid" 2>/dev/null || true
}

for name in ${CASES:-still arrow busy60 busy30 unfocused minimised hidden}; do
    run_case "$name"
done

if [ -x "$bench" ] && [ -z "${NO_BENCH:-}" ]; then
    echo "one frame without drawing (BM_BusyBuildingFrame, CPU time):"
    "$bench" --benchmark_filter='BM_BusyBuildingFrame/(30|300)$' --benchmark_format=csv 2>/dev/null |
        awk -F, '/^"?BM_BusyBuildingFrame/ { gsub(/"/, "", $1); t[$1] = $4; printf "  %-28s %8.2f us\n", $1, $4 }
                 END { if (t["BM_BusyBuildingFrame/30"] > 0)
                     printf "  300 vs 30 floors: %.1fx\n", t["BM_BusyBuildingFrame/300"] / t["BM_BusyBuildingFrame/30"] }'
fi
