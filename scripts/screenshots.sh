#!/usr/bin/env bash
# Screenshots of the desktop program's windows on a virtual X display (Xvfb), for looking at
# the layout without a desktop: the About box at start-up, the main window, both file dialogs,
# the main window after a run and a warning box. Usage: bash scripts/screenshots.sh [FOLDER]
# (default build/ui/screenshots). Needs xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
    build=build/ui
    out=$(realpath -m "${1:-$build/screenshots}")
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target TolvexRecover -j"$(nproc)" >/dev/null
    mkdir -p "$out"
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash ${TRACE:+-x} "$0" --on-display "$build" "$out"
fi

build=$2
out=$3
work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
cp examples/Day1.csv "$work/"

# Waits for a window with this exact title, gives it the keyboard and prints its id.
window() {
    local id
    # Dialogs are kept between commands, so the same title can match an earlier window too.
    xdotool search --sync --onlyvisible --name "^$1\$" >"$work/ids"
    id=$(head -n 1 "$work/ids")
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.5  # let it paint
    echo "$id"
}
shoot() { import -window "$1" "$out/$2.png" && echo "$out/$2.png"; }

QT_QPA_PLATFORM=xcb "$build/src/app/TolvexRecover" &
app=$!

about=$(window About)
shoot "$about" about
xdotool key Return

main=$(window MainForm)
shoot "$main" main-window

# Types a path into a file dialog's name field and accepts it. A second Return is needed when
# the first only took the name completer's suggestion.
answer() {
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    sleep 0.3
    xdotool key Return
    sleep 0.3
    if xdotool search --onlyvisible --name "^$1\$" >/dev/null; then
        xdotool key Return
    fi
}

# A whole run through the Start button (it has the focus) and both file dialogs.
xdotool key space
open=$(window "Select a file to be repaired")
shoot "$open" open-dialog
answer "Select a file to be repaired" "$work/Day1.csv"
save=$(window "Save Repaired File to")
shoot "$save" save-dialog
answer "Save Repaired File to" "$work/Day1.repaired.csv"
sleep 1
shoot "$main" main-window-after-run

# The repaired copy again: refused, with a warning box.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key space
window "Select a file to be repaired" >/dev/null
answer "Select a file to be repaired" "$work/Day1.repaired.csv"
window "Save Repaired File to" >/dev/null
answer "Save Repaired File to" "$work/again.repaired.csv"
warning=$(window Warning)
shoot "$warning" warning-box
xdotool key Return
