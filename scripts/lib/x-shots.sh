# Sourced, after scripts/lib/wine-x.sh, by the scripts that photograph windows on a virtual X
# display: waiting for a window to show and paint, and for a file a run writes.

# Waits, at most 20 s, for a shown window with exactly this title and prints its id, the
# newest's when there are several (dialogs are kept between commands, so the same title can
# match an earlier one too), once it has had time to paint.
window() {
    local id
    id=$(poll 200 0.1 window_now "$1") || { echo "no window titled $1" >&2; return 1; }
    sleep 0.5
    echo "$id"
}
# Waits, at most a minute, until a file is there: a copy appears whole or not at all.
appears() {
    poll 300 0.2 exists "$1" || echo "$1 never appeared" >&2
}
