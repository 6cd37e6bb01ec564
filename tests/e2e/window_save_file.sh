#!/usr/bin/env bash
# The save kept as a file from the game's real window: under Xvfb with Openbox, the settings and
# "Save to file" clicked with the real mouse (xdotool); the file lands in the player's downloads
# folder, whole, as the game was, and the game says where. Then "Open file" on a desktop without
# a file chooser (none is installed here) says so and points to --import-save, and the file is
# taken back that way. The game's script only tells where things are (`locate`) and what its
# labels say; it taps nothing.
#   window_save_file.sh GAME CONTENT_DIR
set -euo pipefail
game=$1 content=$2

source "$(dirname "$0")/x_desktop.sh"
require window_save_file Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils python3:python3

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ $status -ne 0 ] && [ -f "$work/game.out" ]; then
        echo "--- the game's output:" >&2
        tail -40 "$work/game.out" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window_save_file: $*" >&2; exit 1; }

start_desktop 1280x1024

# A player's home with a downloads folder and no XDG folder names: the game finds ~/Downloads.
mkdir -p "$work/home/Downloads"
panel=UI/SettingPopup/Popup/Panel
{
    echo "wait 1"
    echo "locate UI/TopBar/Settings"
    echo "locate $panel/Files/SaveFile"
    echo "wait-for UI/Notification/Warning 20"
    echo "print UI/Notification/Warning/Text"
    echo "print UI/TopBar/Cash/Value"
    echo "locate $panel/Files/OpenFile"
    echo "wait-for UI/SaveTransfer/Popup 20"
    echo "print UI/SaveTransfer/Popup/Panel/Text"
    echo "quit"
} >"$work/script.txt"

# No chooser program on the PATH this game sees (the machine may have one; this test is about
# the desktop that has none): an empty folder.
mkdir -p "$work/bin"
env -u XDG_CONFIG_HOME HOME="$work/home" PATH="$work/bin" SDL_AUDIODRIVER=dummy \
    "$game" --data-dir "$work/data" --content "$content" --script "$work/script.txt" >"$work/game.out" 2>&1 &
game_pid=$!
pids+=($game_pid)
wid=""
find_window() { wid=$(xdotool search --onlyvisible --name '^Kitchen Tower$' | head -n 1) && [ -n "$wid" ]; }
await 30 find_window || fail "the game's window did not show"

has_lines() { [ "$(grep -c "^$1" "$work/game.out" || true)" -ge "$2" ]; }
wheres=0
click_next() {
    local what=$1 line
    wheres=$((wheres + 1))
    await 30 has_lines "locate " "$wheres" || fail "the game never told where $what is"
    line=$(grep "^locate " "$work/game.out" | sed -n "${wheres}p")
    case "$line" in *"$what "*) ;; *) fail "expected the place of $what, got: $line" ;; esac
    set -- $line
    xdotool mousemove --window "$wid" "$3" "$4" click 1
}
click_next UI/TopBar/Settings
click_next "$panel/Files/SaveFile"
click_next "$panel/Files/OpenFile"
wait "$game_pid" || fail "the game's script failed"

mapfile -t printed < <(grep -v "^locate \|^\[\|^file transfer:\|^house adverts" "$work/game.out" | grep -v '^$')
shopt -s nullglob
files=("$work/home/Downloads"/kitchen-tower-save-*.json)
[ ${#files[@]} -eq 1 ] || fail "expected one save in the downloads folder, found: ${files[*]:-none}"
name=$(basename "${files[0]}")
[[ "$name" =~ ^kitchen-tower-save-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.json$ ]] || fail "the file is named $name"
grep -qxF "Your save is in $work/home/Downloads." "$work/game.out" ||
    fail "the game did not say where the save went (it said: ${printed[*]})"
grep -qF "No save file can be opened: this desktop has no file chooser (zenity or kdialog); kitchen-tower --import-save FILE takes a save from a file." \
    "$work/game.out" || fail "Open file did not say that this desktop has no chooser (it said: ${printed[*]})"
# The file is the game as it was when it was saved, and it goes back in as the command line's import.
cash=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["cash"])' "${files[0]}")
[ -n "$cash" ] || fail "the file does not read as a save"
"$game" --headless --data-dir "$work/fresh" --content "$content" --import-save "${files[0]}" >"$work/import.out" 2>&1 ||
    fail "the downloaded save was not taken back: $(cat "$work/import.out")"
echo "window_save_file: $name in the downloads folder, cash $cash, taken back by --import-save"
