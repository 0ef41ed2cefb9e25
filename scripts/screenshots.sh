#!/usr/bin/env bash
# Screenshots of the desktop program's windows on a virtual X display (Xvfb) with a window
# manager (openbox), taken as a new user would walk through them, for looking at every state
# without a desktop:
#   at 1024x768: the About box at start-up, the main window, its File menu (Alt+F), both file
#   dialogs, the window after a run, during a run of 8,000,000 rows (count, bar, time left) and
#   after it, the run cancelled with Esc, the question when the window is closed during a run
#   and the same question once the run has ended while it was open, the open dialog refusing a
#   name that names no file, each failure's box and the window after it (a copy that cannot be
#   created in a missing folder, over the data file, on a read-only disk; a full disk; a
#   number too large; a refused file), Choose another place's save dialog and the window after
#   it, Open folder without a file manager, the first line wrapped in the narrowest window, the
#   About box over a window at the screen's top edge (F1), the save dialog of a program started
#   with a data file, and the box of one started with a data file that is not there;
#   at 800x600, and at 1024x768 with the scale factor 2: the About box, the main window, both
#   file dialogs and a warning box, with the window after it;
#   and the Windows window's under Wine (scripts/screenshots-windows.sh, as windows-*.png).
# Usage: bash scripts/screenshots.sh [FOLDER] (default build/ui/screenshots). Installs what is
# missing (xvfb, openbox, xdotool, imagemagick and the build's packages).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/wine-x.sh
source scripts/lib/x-shots.sh

if [ "${1:-}" != "--on-display" ]; then
    build=build/release
    out=$(realpath -m "${1:-build/ui/screenshots}")
    # Without a window manager the walk would go on with no frames, no focus and no Alt+F4.
    source scripts/packages.sh
    bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"
    cmake --preset release >/dev/null
    cmake --build --preset release --target TolvexRecover -j"$(nproc)" >/dev/null
    mkdir -p "$out"
    # The Windows window's states too, under Wine, where its cross build can be made.
    if command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -x "$wine" ]; then
        bash scripts/screenshots-windows.sh "$out"
    else
        echo "No MinGW-w64 or Wine: the Windows window is left out (bash scripts/test-cross.sh" \
             "installs them)." >&2
    fi
    on_display 1024x768 "$0" --on-display "$build" "$out" walk 1
    on_display 800x600 "$0" --on-display "$build" "$out" small 1
    on_display 1024x768 "$0" --on-display "$build" "$out" small 2
    exit 0
fi

build=$2
out=$3
walk=$4
scale=$5
work=$(mktemp -d)
app=
wm=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null
      umount "$work/full" "$work/readonly" 2>/dev/null || true; rm -rf "$work"' EXIT
cp examples/Day1.csv "$work/"
# The program's settings go to a folder of the run's own, whose documents folder (where the
# open dialog starts the first time) is the one holding the data files.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
echo "XDG_DOCUMENTS_DIR=\"$work\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale

# A window manager, as every desktop has: frames, focus, and the close request of Alt+F4.
openbox --sm-disable 2>/dev/null &
wm=$!
sleep 1

# A window with the frame the window manager gives it, title bar and all.
suffix=
[ "$walk" = small ] && suffix="-$(xdotool getdisplaygeometry | tr ' ' x)"
[ "$scale" != 1 ] && suffix="-scale$scale"
shoot() {
    import -frame -window "$1" "$out/$2$suffix.png" && echo "$out/$2$suffix.png"
}
# Gives the main window the keyboard again, once no modal window stands over it (the window
# manager activates no window that one blocks, so the wait is bounded).
idle() {
    sleep 0.6
    timeout 3 xdotool windowactivate --sync "$main" 2>/dev/null || true
}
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
# Types the copy's path into the save dialog and accepts it, answering Yes when the dialog asks
# before replacing a file. The question has the dialog's title: two windows of that title are
# the dialog and its question; none, the dialog accepted.
save_as() {
    local title="Save Repaired File to" shown
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    sleep 0.3
    for _ in 1 2 3; do
        xdotool key Return
        sleep 0.5
        shown=$({ xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true; } | wc -l)
        [ "$shown" -eq 0 ] && return 0
        if [ "$shown" -ge 2 ]; then
            xdotool key alt+y
            return 0
        fi
    done
}
# File > Open with the data file and the copy (none: the save dialog is not waited for).
command() {
    xdotool key ctrl+o
    window "Select a file to be repaired" >/dev/null
    answer "Select a file to be repaired" "$1"
    [ -n "$2" ] || return 0
    window "Save Repaired File to" >/dev/null
    save_as "$2"
}

"$build/src/app/TolvexRecover" &
app=$!

about=$(window About)
shoot "$about" about
xdotool key Return
main=$(window MainForm)
shoot "$main" main-window

# Starts the program again after it ended, its About box closed.
start_again() {
    "$build/src/app/TolvexRecover" &
    app=$!
    window About >/dev/null
    xdotool key Return
    main=$(window MainForm)
}

# A whole run through the Start button (it has the focus), both file dialogs shot, the proposed
# name accepted, and the window after it.
first_run() {
    xdotool key space
    open=$(window "Select a file to be repaired")
    shoot "$open" open-dialog
    answer "Select a file to be repaired" "$work/Day1.csv"
    save=$(window "Save Repaired File to")
    shoot "$save" save-dialog
    xdotool key Return
    idle
    shoot "$main" main-window-after-run
}

if [ "$walk" = small ]; then
    # Both dialogs and a refused file: the sizes that matter on a small or a scaled screen.
    first_run
    # A repaired file is refused before the save dialog.
    command "$work/Day1.repaired.csv" ""
    warning=$(window Warning)
    shoot "$warning" warning-box
    xdotool key Return
    idle
    shoot "$main" main-window-after-warning
    xdotool key ctrl+q
    wait "$app" || true
    app=
    exit 0
fi

# The File menu by its mnemonic.
xdotool key alt+f
sleep 0.5
# The menu is a window of its own: the picture is the screen around the main window.
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "$((WIDTH + 20))x$((HEIGHT + 80))+$((X - 10))+$((Y - 30))" \
    "$out/file-menu.png"
echo "$out/file-menu.png"
# The first Esc closes the menu, the second leaves the menu bar.
xdotool key Escape
sleep 0.2
xdotool key Escape

first_run

# A run long enough to watch: the sample's heading lines, then 8,000,000 copies of its first
# data row. The window shows the count, the share read and the time left, then says where the
# copy went.
awk '{ print } /^Time,/ { getline row; for (i = 0; i < 8000000; ++i) print row; exit }' \
    examples/Day1.csv >"$work/Long.csv"
command "$work/Long.csv" "$work/Long.repaired.csv"
sleep 1.5
shoot "$main" main-window-during-run
poll 150 0.2 exists "$work/Long.repaired.csv" || true
idle
shoot "$main" main-window-after-long-run

# The same run again, cancelled with Esc: the copy of the run before is kept, and the line
# says so first.
command "$work/Long.csv" "$work/Long.repaired.csv"
sleep 0.7
xdotool key Escape
idle
shoot "$main" main-window-cancelled

# Closed during a run: the window asks first; No lets the run go on to its copy.
rm -f "$work/Long.repaired.csv"
command "$work/Long.csv" "$work/Long.repaired.csv"
sleep 0.7
xdotool key alt+F4
question=$(window TolvexRecover)
shoot "$question" close-during-run-question
xdotool key Escape
appears "$work/Long.repaired.csv"
idle

# Closed during a run, the question left open until the run has ended: it then says how the
# run ended, and Yes closes the window, which ends the program.
rm -f "$work/Long.repaired.csv"
command "$work/Long.csv" "$work/Long.repaired.csv"
sleep 0.7
xdotool key alt+F4
question=$(window TolvexRecover)
appears "$work/Long.repaired.csv"
sleep 1
shoot "$question" close-question-after-the-run-ended
xdotool key alt+y
wait "$app" || true
start_again
rm -f "$work/Long.csv"

# A name that names no file: the open dialog refuses it itself, and stays open.
xdotool key ctrl+o
window "Select a file to be repaired" >/dev/null
xdotool key ctrl+a
xdotool type --delay 5 "$work/missing.csv"
sleep 0.3
xdotool key Return
refusal=$(window "Select a file to be repaired")
shoot "$refusal" open-dialog-refuses-a-missing-name
xdotool key Return
sleep 0.5
xdotool key Escape
idle

# Each failure: its box, then the window with the line that says what happened.
failure() {  # NAME DATA COPY BOX-TITLE
    command "$2" "$3"
    local box
    box=$(window "$4")
    shoot "$box" "$1-box"
    xdotool key Return
    idle
    shoot "$main" "$1"
}
failure cannot-create-no-folder "$work/Day1.csv" "$work/none/Day1.repaired.csv" Warning
failure cannot-create-data-file "$work/Day1.csv" "$work/Day1.csv" Warning
# A folder that may not be written: a read-only disk of its own (a tmpfs, which needs root),
# else the process entries, where no one may create a file.
mkdir "$work/readonly"
if mount -t tmpfs -o ro,size=64k tmpfs "$work/readonly" 2>/dev/null; then
    failure cannot-create-read-only "$work/Day1.csv" "$work/readonly/Day1.repaired.csv" Warning
else
    failure cannot-create-no-permission "$work/Day1.csv" /proc/1/Day1.repaired.csv Warning
fi
# Choose another place (Alt+C): the save dialog again, for the same data file.
xdotool key alt+c
save=$(window "Save Repaired File to")
shoot "$save" another-place-save-dialog
save_as "$work/elsewhere.repaired.csv"
idle
shoot "$main" after-another-place
# Open folder (Alt+O) where no file manager can be started: the window says so and offers to
# copy the path.
if [ -z "$(type -P xdg-open)" ]; then
    xdotool key alt+o
    question=$(window TolvexRecover)
    shoot "$question" open-folder-without-a-file-manager
    xdotool key alt+y
    idle
fi
# A full disk: a folder on a small disk of its own (a tmpfs, which needs root); else a copy that
# goes to a device that is always full.
awk '{ print } /^Time,/ { getline row; for (i = 0; i < 100000; ++i) print row; exit }' \
    examples/Day1.csv >"$work/Mid.csv"
mkdir "$work/full"
if mount -t tmpfs -o size=1m tmpfs "$work/full" 2>/dev/null; then
    full=$work/full/Mid.repaired.csv
else
    ln -s /dev/full "$work/Full.repaired.csv"
    full=$work/Full.repaired.csv
fi
failure full-disk "$work/Mid.csv" "$full" TolvexRecover
awk '{ print } /^Time,/ { getline row; print row; print row; print "0000001.000, 1" \
    sprintf("%0400d", 0) ", 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F"; exit }' \
    examples/Day1.csv >"$work/Overflow.csv"
failure overflow "$work/Overflow.csv" "$work/Overflow.repaired.csv" TolvexRecover
# A repaired file is refused before the save dialog.
failure refused "$work/Day1.repaired.csv" "" Warning

# A long path in the window as narrow as it gets (as it opens): the first line wraps, the path
# whole on a line of its own, which can hold it.
deep=$work/$(printf 'a%.0s' $(seq 40))
mkdir -p "$deep"
command "$work/Day1.csv" "$deep/Day1.repaired.csv"
idle
shoot "$main" narrowest-window-wrapped-line

# F1 over a window at the screen's top edge: the About box stays on the screen.
xdotool windowmove --sync "$main" 300 0
idle
xdotool key F1
sleep 0.5
import -window root "$out/about-box-top-edge.png" && echo "$out/about-box-top-edge.png"
xdotool key Escape
idle
xdotool key ctrl+q
wait "$app" || true

# Started with a data file, as a file manager's "Open with" does: the save dialog comes first.
"$build/src/app/TolvexRecover" "$work/Day1.csv" &
app=$!
window About >/dev/null
xdotool key Return
save=$(window "Save Repaired File to")
shoot "$save" save-dialog-from-argument
xdotool key Escape
main=$(window MainForm)
idle
xdotool key ctrl+q
wait "$app" || true

# Started with a data file that is not there: the box says it cannot be opened, before the save
# dialog; the line below the controls keeps it.
"$build/src/app/TolvexRecover" "$work/missing.csv" &
app=$!
window About >/dev/null
xdotool key Return
main=$(window MainForm)
box=$(window Information)
shoot "$box" cannot-open-box
xdotool key Return
idle
shoot "$main" cannot-open
xdotool key ctrl+q
wait "$app" || true
app=
