#!/usr/bin/env bash
# Drives the real TolvexRecover.exe under Wine on a virtual X display (Xvfb), as a user would
# with the keyboard, and checks what each step shows and writes. Builds the Windows program
# first and installs what is missing. Prints one line per check and closes with
# "N passed, N failed"; exits non-zero when any failed.
#
#   bash scripts/test-windows-window.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
    source scripts/packages.sh
    bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${CROSS_PACKAGES[@]}" xdotool
    [ -e build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
    cmake --build --preset windows --target TolvexRecover window_text -j"$(nproc)" >/dev/null
    bash scripts/wine-prefix.sh build/windows/window-prefix
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash ${TRACE:+-x} "$0" --on-display
fi

program=$PWD/build/windows/src/app/TolvexRecover.exe
reader=$PWD/build/windows/tests/win32/window_text.exe
export WINEPREFIX=$PWD/build/windows/window-prefix WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-window-XXXXXX")
app=
# Wine's own processes end with the display: they are stopped first.
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; "$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
# Wine's processes stay bound to the display they started on: none may be left from another.
"$wineserver" -k 2>/dev/null || true

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
check() {  # check NAME COMMAND...: the command's success is the check's
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# Every wait gives up after 30 s: far more than a step takes, even on a loaded machine.
tries=300
# The id of the shown window with this exact title, once it is there.
window() {
    local id=
    for _ in $(seq $tries); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
shown() { window "$1" >/dev/null; }
# Whether no window with this title is shown any more.
gone() {
    for _ in $(seq $tries); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# Whether the program has ended.
ended() {
    for _ in $(seq $tries); do
        kill -0 "$app" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
start() {
    "$wine" "$program" "$@" 2>>"$work/wine.log" &
    app=$!
}
# Whether the shown window with this title says this text: its title or a control's, whole, or
# a line of a control's text (tests/win32/window_text.cpp reads them).
says() {
    local title=$1 text=$2
    window "$title" >/dev/null || return 1
    "$wine" "$reader" "$title" 2>/dev/null | tr -d '\r' | sed 's/ | /\n/g' | grep -qxF -- "$text"
}
# Whether the window with this title has the keyboard.
focused() {
    for _ in $(seq $tries); do
        [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# Types keys into the window with this title once it has the keyboard, as a user waits for a
# window before typing; a window that never gets it fails the checks that follow.
key() {
    local title=$1
    shift
    focused "$title" || true
    xdotool key "$@"
}

started=$(date +%s%N)
# Start-up: the About box first, before the main window.
start
check "the About box shows first" shown About
check "the main window waits behind it" gone MainForm
check "the About box names the tool" says About "Tolvex Data Recovery app"
check "the About box shows the build number" says About "Build 1.0.0.4"
key About Return
check "Enter closes the About box" gone About
check "then MainForm shows" shown MainForm
check "with the keyboard" focused MainForm

# F1 shows the About box again; Esc and Alt+F4 close it like OK.
key MainForm F1
check "F1 shows the About box" shown About
key About Escape
check "Esc closes the About box" gone About
key MainForm F1
shown About || true
key About alt+F4
check "Alt+F4 closes the About box" gone About
check "MainForm stays" shown MainForm

key MainForm alt+F4
check "Alt+F4 closes MainForm and ends the program" ended
app=

echo "drove the window in $((($(date +%s%N) - started) / 1000000)) ms"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
