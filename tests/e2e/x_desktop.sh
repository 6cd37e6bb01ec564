# Sourced by the window tests: the tools they need, a bounded wait, and a desktop of their own (Xvfb numbering its
# display itself, Openbox managing the windows). Before start_desktop, the sourcing script sets
# $work (a folder it removes), the array pids (killed at its exit) and fail MESSAGE.

# require SCRIPT TOOL:PACKAGE...: stops with the Debian packages to install when a tool is missing.
require() {
    local script=$1 need
    local missing=()
    shift
    for need in "$@"; do
        command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "$script: missing ${missing[*]}; run as root: apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# Waits (bounded) until the command succeeds; each try is cheap, so it polls.
await() {
    local seconds=$1; shift
    local until=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.05
    done
}

# start_desktop WIDTHxHEIGHT: exports DISPLAY once Openbox has taken the screen.
start_desktop() {
    exec 5>"$work/display"
    Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    exec 5>&-
    await 20 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$work/display")"
    # xprop answers "not found" with success until the manager has set the property: look for its
    # value. An openbox that went away before taking the screen is started again (twice at most);
    # what it said is kept for the failure.
    local deadline=$((SECONDS + 30)) try wm
    for try in 1 2 3; do
        openbox >"$work/openbox.log" 2>&1 &
        wm=$!
        pids+=($wm)
        while [ $SECONDS -lt $deadline ] && kill -0 "$wm" 2>/dev/null; do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            sleep 0.05
        done
        kill -0 "$wm" 2>/dev/null && break # running, but it never took the screen
    done
    fail "openbox did not start (it said: $(tail -n 3 "$work/openbox.log" | tr '\n' ' '))"
}
