#!/usr/bin/env bash
# Screenshots of the desktop program's windows on a virtual X display (Xvfb), for looking at
# the layout without a desktop: the About box at start-up, the main window, its File menu (Alt+F),
# both file dialogs, the window after a run, during and after a run of 2,000,000 rows, a warning
# box, the About box over a window at the screen's top edge (F1), and the save dialog of a
# program started with a data file; and the Windows window's under Wine
# (scripts/screenshots-windows.sh, as windows-*.png). Usage: bash scripts/screenshots.sh
# [FOLDER] (default build/ui/screenshots). Needs xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
    build=build/ui
    out=$(realpath -m "${1:-$build/screenshots}")
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target TolvexRecover -j"$(nproc)" >/dev/null
    mkdir -p "$out"
    # The Windows window's states too, under Wine, where its cross build can be made.
    if command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
        { command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ]; }; then
        bash scripts/screenshots-windows.sh "$out"
    else
        echo "No MinGW-w64 or Wine: the Windows window is left out (bash scripts/test-cross.sh" \
             "installs them)." >&2
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash ${TRACE:+-x} "$0" --on-display "$build" "$out"
fi

build=$2
out=$3
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
cp examples/Day1.csv "$work/"
# The program's settings go to a folder of the run's own, whose documents folder (where the
# open dialog starts the first time) is the one holding the data files.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
echo "XDG_DOCUMENTS_DIR=\"$work\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
# A long run: the sample's heading lines, then 2,000,000 copies of its first data row.
awk '{ print } /^Time,/ { getline row; for (i = 0; i < 2000000; ++i) print row; exit }' \
    examples/Day1.csv >"$work/Long.csv"

# Waits for a window with this exact title, gives it the keyboard and prints its id. A search
# fails outright when a window it looks at goes away meanwhile (a menu closing): it is tried
# again rather than waited on with --sync.
window() {
    local id=
    for _ in $(seq 200); do
        # Dialogs are kept between commands, so the same title can match an earlier window too.
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window titled $1" >&2; return 1; }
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

# The File menu by its mnemonic.
xdotool key alt+f
sleep 0.5
# The menu is a window of its own: the picture is the screen around the main window.
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "$((WIDTH + 20))x$((HEIGHT + 60))+$X+$Y" "$out/file-menu.png"
echo "$out/file-menu.png"
# The first Esc closes the menu, the second leaves the menu bar.
xdotool key Escape
sleep 0.2
xdotool key Escape
# Without a window manager, the keyboard goes nowhere once the menu has closed.
xdotool windowfocus --sync "$main" 2>/dev/null || true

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
# Accepts the proposed name.
xdotool key Return
sleep 1
shoot "$main" main-window-after-run

# A run long enough to watch: the window paints while it lasts, then says where the copy went.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+o
window "Select a file to be repaired" >/dev/null
answer "Select a file to be repaired" "$work/Long.csv"
window "Save Repaired File to" >/dev/null
xdotool key Return
sleep 0.3
shoot "$main" main-window-during-run
for _ in $(seq 100); do
    [ -e "$work/Long.repaired.csv" ] && break
    sleep 0.2
done
sleep 0.5
shoot "$main" main-window-after-long-run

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

# F1 over a window at the screen's top edge: the About box stays on the screen.
xdotool windowmove --sync "$main" 300 0
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.3
xdotool key F1
sleep 0.5
import -window root "$out/about-box-top-edge.png" && echo "$out/about-box-top-edge.png"
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
wait "$app" || true

# Started with a data file, as a file manager's "Open with" does: the save dialog comes first.
QT_QPA_PLATFORM=xcb "$build/src/app/TolvexRecover" "$work/Day1.csv" &
app=$!
window About >/dev/null
xdotool key Return
save=$(window "Save Repaired File to")
shoot "$save" save-dialog-from-argument
xdotool key Escape
