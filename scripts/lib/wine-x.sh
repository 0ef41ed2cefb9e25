# Sourced by the scripts that run Windows programs under Wine and drive windows on a virtual X
# display (Xvfb): where Wine is, one Wine server for a whole run, a display of the run's own,
# waiting for a condition, and finding windows and the keyboard's owner.

# Debian's wine64 package installs both outside the PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# WIDTHxHEIGHT SCRIPT ARGUMENT...: runs the script with bash on a virtual display of its own, the
# first free one, so that another run's display is never shared. TRACE=1 traces the script.
on_display() {
    local size=$1
    shift
    xvfb-run -a -s "-screen 0 ${size}x24" bash ${TRACE:+-x} "$@"
}

# PREFIX: the Wine folder the programs run in from now on, with one Wine server for the whole
# run: Debian's ends each time its last program does, and a program started while it ends fails
# to start. Wine's processes stay bound to the display they started on, so any left from another
# are stopped first; the server is started apart from this script's output, which the script's
# caller reads to its end.
start_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -p </dev/null >/dev/null 2>&1
}
# Ends the program started last ($app, when set), then Wine's own processes, which would end
# with the display anyway: a run's last step, on every path out of it.
stop_wine() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null
    "$wineserver" -k 2>/dev/null || true
}

# A Unix path as the programs under Wine see it, on their drive Z:.
winpath() { echo "Z:${1//\//\\}"; }

# TRIES PAUSE COMMAND...: runs the command until it succeeds, at most TRIES times, PAUSE seconds
# apart; fails when it never did.
poll() {
    local tries=$1 pause=$2 try
    shift 2
    for ((try = 1; try <= tries; try++)); do
        "$@" && return 0
        [ "$try" -lt "$tries" ] && sleep "$pause"
    done
    return 1
}

# The id of the newest shown window with exactly this title; fails when none is shown. A search
# fails outright when a window it looks at goes away meanwhile (a menu closing): the caller
# polls it rather than waiting with --sync.
window_now() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -n | tail -n 1) || true
    [ -n "$id" ] && echo "$id"
}
# How many shown windows have exactly this title.
windows_titled() {
    { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | wc -l
}
# Whether the window with this title has the keyboard.
has_keyboard() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]
}
# Whether a file is there (a copy appears whole or not at all).
exists() { [ -e "$1" ]; }
# COMMAND...: whether the command fails, for waiting until something is over.
not() { ! "$@"; }
