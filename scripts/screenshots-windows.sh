#!/usr/bin/env bash
# Screenshots of the Windows window (TolvexRecover.exe) under Wine on a virtual X display, as
# the window shows them to a Windows user: the About box at start-up, the main window, its
# File and Help menus and the About box over the window (F1). Builds the program first.
# Usage: bash scripts/screenshots-windows.sh [FOLDER] (default build/windows/screenshots).
# Needs xvfb, xdotool and imagemagick; scripts/screenshots.sh runs it too.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
    out=$(realpath -m "${1:-build/windows/screenshots}")
    [ -e build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
    cmake --build --preset windows --target TolvexRecover -j"$(nproc)" >/dev/null
    bash scripts/wine-prefix.sh build/windows/window-prefix
    mkdir -p "$out"
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash ${TRACE:+-x} "$0" --on-display "$out"
fi

out=$2
export WINEPREFIX=$PWD/build/windows/window-prefix WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; "$wineserver" -k 2>/dev/null || true' EXIT
# Wine's processes stay bound to the display they started on: none may be left from another.
"$wineserver" -k 2>/dev/null || true

window() {
    local id=
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window titled $1" >&2; return 1; }
    sleep 0.5  # let it paint
    echo "$id"
}
# Wine draws menus and frames itself: the picture is taken from the screen (xwd and a window's
# own picture show its menus as black boxes), around the window, with room below for a menu.
shoot() {
    local id=$1 name=$2 below=${3:-0}
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "$((WIDTH + 2))x$((HEIGHT + below + 2))+$X+$Y" +repage \
        "$out/$name.png"
    echo "$out/$name.png"
}

"$wine" build/windows/src/app/TolvexRecover.exe 2>/dev/null &
app=$!
about=$(window About)
shoot "$about" windows-about
xdotool key Return
main=$(window MainForm)
# Away from the screen's corner, so that the About box can be centred on it: dragged by its
# title bar, as Wine moves the window it draws itself.
xdotool mousemove 150 10 mousedown 1 mousemove 250 80 mousemove 350 160 mouseup 1
sleep 0.5
shoot "$main" windows-main-window
xdotool key alt+f
sleep 0.5
shoot "$main" windows-file-menu 60
xdotool key Escape Escape
xdotool key alt+h
sleep 0.3
xdotool key Down
sleep 0.5
shoot "$main" windows-help-menu 40
xdotool key Escape Escape
xdotool key F1
sleep 0.8
import -window root -crop 700x400+100+100 +repage "$out/windows-about-over-window.png"
echo "$out/windows-about-over-window.png"
xdotool key Escape
sleep 0.3
xdotool key alt+F4
wait "$app" || true
app=
