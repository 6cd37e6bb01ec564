#!/usr/bin/env bash
# A diamond pack bought as a player buys it, in the game's real window: under Xvfb with Openbox
# managing the windows, every click and keystroke is real X input from xdotool, and the checkout
# page is clicked where it is drawn, inside the game window. The game's script only tells where
# things are on the screen (`locate`, `web-locate`) and what its labels say; it taps nothing.
#   window_checkout.sh GAME SANDBOX CONTENT_DIR CASE
# CASE: paypal-gameserver, paypal-paycenter (the PayPal page paid by a click on Pay, with the
# order at the game server or at the payment centre), or card (a test card typed key by key into
# the card form, then Pay on the card's page). Before the purchase another window takes the focus
# and the game must go on running (its script's frames go on). Ends with the diamonds credited
# once and in the save.
set -euo pipefail
game=$1 sandbox=$2 content=$3 case=$4

source "$(dirname "$0")/x_desktop.sh"
require window_checkout Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils xmessage:x11-utils python3:python3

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
    # KT_WINDOW_SHOTS=DIR keeps the game's pictures of the page and of the end, to look at.
    if [ -n "${KT_WINDOW_SHOTS:-}" ]; then
        mkdir -p "$KT_WINDOW_SHOTS"
        [ -f "$work/paid.png" ] && cp "$work/paid.png" "$KT_WINDOW_SHOTS/$case-paid.png"
        [ -f "$work/screen.xwd" ] && cp "$work/screen.xwd" "$KT_WINDOW_SHOTS/$case-screen.xwd"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "window_checkout ($case): $*" >&2; exit 1; }

start_desktop 1280x1024

# The stand-in servers on a free port, and the shipped content pointed at them.
"$sandbox" --content "$content" --port 0 --db "$work/sandbox.sqlite3" --quiet >"$work/sandbox.out" 2>&1 &
pids+=($!)
await 20 grep -q "listening on" "$work/sandbox.out" || fail "kt-sandbox did not start"
base=$(sed -n 's/^kt-sandbox listening on \(http:[^ ]*\).*/\1/p' "$work/sandbox.out" | head -n 1)
cp -r "$content" "$work/content"
paycenter=false
[ "$case" = paypal-paycenter ] || [ "$case" = card ] && paycenter=true
python3 - "$work/content/settings.json" "$base" "$paycenter" <<'PY'
import json, sys
path, base, paycenter = sys.argv[1], sys.argv[2], sys.argv[3] == "true"
s = json.load(open(path))
s["payCenterUrl"] = base
s["timeServerUrl"] = base
s["isPayCenter"] = paycenter
json.dump(s, open(path, "w"), indent=4)
PY

# The game's script: where to click, and what the labels say once the purchase is through.
shop=UI/ShopPopup/Popup/Panel
form=UI/CreditCardUI/No_Main/ScrollView/Content
{
    echo "locate UI/TopBar/Shop"
    echo "wait 2"
    echo "print UI/TopBar/Diamond/Value"
    echo "locate UI/TopBar/Shop"
    echo "locate $shop/Jump/Diamonds"
    echo "locate $shop/Diamonds/Pack_0/Buy"
    if [ "$case" = card ]; then
        echo "locate UI/DepositInfoUI/Channels/OnCredit"
        for field in Number Date CVC First Last Email; do echo "locate $form/InputField_$field"; done
        echo "locate UI/CreditCardUI/No_Main/OnConfirm"
    else
        echo "locate UI/DepositInfoUI/Channels/OnPaypal"
    fi
    echo "web-locate #pay"
    echo "wait-for UI/Notification/Warning 20"
    echo "print UI/Notification/Warning/Text"
    echo "print UI/TopBar/Diamond/Value"
    echo "shot $work/paid.png"
    echo "quit"
} >"$work/script.txt"

SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --content "$work/content" --script "$work/script.txt" \
    >"$work/game.out" 2>&1 &
game_pid=$!
pids+=($game_pid)
wid=""
find_window() { wid=$(xdotool search --onlyvisible --name '^Kitchen Tower$' | head -n 1) && [ -n "$wid" ]; }
await 30 find_window || fail "the game's window did not show"

# The n-th line the game printed that starts with $1 (waits for it).
has_lines() { [ "$(grep -c "^$1" "$work/game.out" || true)" -ge "$2" ]; }
next_line() {
    local head=$1 n=$2
    await 30 has_lines "$head" "$n" || fail "the game never printed line $n starting \"$head\""
    grep "^$head" "$work/game.out" | sed -n "${n}p"
}
wheres=0
# Clicks with the real mouse where the game says the next thing is.
click_next() {
    local what=$1
    wheres=$((wheres + 1))
    local line
    line=$(next_line "locate \|web-locate " "$wheres")
    case "$line" in *"$what "*) ;; *) fail "expected the place of $what, got: $line" ;; esac
    # What the player sees just before clicking Pay, from the X server itself.
    if [ -n "${KT_WINDOW_SHOTS:-}" ] && [ "$what" = "#pay" ]; then
        xwd -root -silent >"$work/screen.xwd"
    fi
    set -- $line
    xdotool mousemove --window "$wid" "$3" "$4" click 1
}

# Another window takes the focus; the game plays on (its script's frames go on, and the
# label is printed only after two seconds of them).
xmessage -name other -geometry 200x100+0+0 "another window" &
pids+=($!)
other=""
find_other() { other=$(xdotool search --onlyvisible --name '^other$' | head -n 1) && [ -n "$other" ]; }
await 20 find_other || fail "the other window did not show"
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other window did not get the focus"
first_where=$(next_line "locate " 1)
start=$(next_line "[0-9]" 1)
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the game took the focus back by itself"
wheres=1

click_next UI/TopBar/Shop
click_next "$shop/Jump/Diamonds"
click_next "$shop/Diamonds/Pack_0/Buy"
if [ "$case" = card ]; then
    click_next UI/DepositInfoUI/Channels/OnCredit
    for entry in Number:4242424242424242 Date:122031 CVC:7319 First:Ada Last:Cook Email:ada@kitchen.com; do
        click_next "$form/InputField_${entry%%:*}"
        xdotool type --delay 30 "${entry#*:}"
    done
    click_next UI/CreditCardUI/No_Main/OnConfirm
else
    click_next UI/DepositInfoUI/Channels/OnPaypal
fi
click_next "#pay"
paid_at=$(date +%s%N)

# How long from the click on Pay to the game telling the diamonds arrived (reported, not judged:
# timings belong to the benchmarks).
until grep -q "^Received" "$work/game.out"; do
    [ $(( $(date +%s%N) - paid_at )) -lt 30000000000 ] || fail "no diamonds were announced"
    sleep 0.005
done
credit_ms=$(( ($(date +%s%N) - paid_at) / 1000000 ))
notice=$(next_line "Received" 1)
after=$(next_line "[0-9]" 2)
await 30 test ! -d "/proc/$game_pid" || fail "the game did not quit"
wait "$game_pid" || fail "the game ended with status $?"

bought=$((after - start))
[ "$bought" -gt 0 ] || fail "no diamonds were credited ($start before, $after after; notice: $notice)"
case "$notice" in *"$bought"*) ;; *) fail "the notice \"$notice\" does not name the $bought diamonds" ;; esac
saved=$(python3 - "$work/data/prefs.sqlite3" "$work/content/configuration.json" <<'PY'
import json, sqlite3, sys
key = json.load(open(sys.argv[2]))["general"]["dataName"]
row = sqlite3.connect(sys.argv[1]).execute("select value from prefs where key=?", (key,)).fetchone()
print(json.loads(row[0])["diamond"])
PY
)
[ "$saved" = "$after" ] || fail "the save holds $saved diamonds, the game showed $after"
if [ "$case" = card ]; then
    ! grep -rqa "4242424242424242\|4242 4242" "$work/game.out" "$work/data" || fail "the card number was written down"
fi
echo "window_checkout ($case): $start + $bought diamonds, saved; \"$notice\" ${credit_ms} ms after Pay"
