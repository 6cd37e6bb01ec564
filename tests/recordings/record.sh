#!/bin/sh
# Records the sessions of this folder again from their sources, headless on the virtual clock:
# after content/ changed, or the way the game plays did, a recording no longer replays exactly
# (its replay says so) and is made anew here. The clock and the seed are fixed, so a recording
# changes only where the game did.
#   tests/recordings/record.sh [GAME]      GAME: build/src/app/kitchen-tower by default
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tests=$(dirname "$here")
game=${1:-$(dirname "$tests")/build/src/app/kitchen-tower}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# record NAME SOURCE [START_SAVE]: plays SOURCE (under tests/) into NAME.rec, from a new game or
# from START_SAVE (under tests/).
record() {
    data="$work/$1"
    mkdir -p "$data"
    if [ -n "${3:-}" ]; then
        "$game" --data-dir "$data" --import-save "$tests/$3" >/dev/null
    fi
    # From the data folder, so that a source's screenshots land there.
    if ! (cd "$data" && "$game" --headless --data-dir "$data" --start-time "2027-01-04 09:00:00 +0000" \
        --seed 20270104 --script "$tests/$2" --record "$here/$1.rec" >/dev/null 2>"$data/errors"); then
        cat "$data/errors" >&2
        exit 1
    fi
    # The head names the recording as it is replayed from the repository's root.
    sed -i "s|--script $here/|--script tests/recordings/|" "$here/$1.rec"
    echo "recorded $1.rec"
}

record tutorial e2e/first_session.txt
record purchase recordings/sources/purchase.txt
record barrier recordings/sources/barrier.txt recordings/sources/barrier.start.json
