#!/usr/bin/env bash
# Screenshots of the Windows window (TolvexRecover.exe) under Wine on a virtual X display, as
# the window shows them to a Windows user: the About box at start-up, the main window, its
# File and Help menus, the About box over the window (F1), both file dialogs, the window during
# a run (count, bar, Cancel), the question when it is closed during a run, a cancelled run, the
# same question once the run has ended while it was open, a full disk (its box, the window after
# it, Choose another place's save dialog and the window once the copy went there), a finished
# run with its details, the warning for a repaired file and the one for the data file chosen as
# its own copy. Builds the program first.
# Usage: bash scripts/screenshots-windows.sh [FOLDER] (default build/windows/screenshots).
# Installs what is missing (Wine, MinGW-w64, xvfb, xdotool, imagemagick); scripts/screenshots.sh
# runs it too.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/wine-x.sh
source scripts/lib/x-shots.sh

if [ "${1:-}" != "--on-display" ]; then
    out=$(realpath -m "${1:-build/windows/screenshots}")
    source scripts/packages.sh
    source scripts/lib/bench-build.sh
    bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${CROSS_PACKAGES[@]}" \
        "${SCREENSHOT_PACKAGES[@]}"
    [ -e build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
    cmake --build --preset windows --target TolvexRecover -j"$(nproc)" >/dev/null
    build_generator
    bash scripts/wine-prefix.sh build/windows/window-prefix
    mkdir -p "$out"
    on_display 1024x768 "$0" --on-display "$out" "$generate"
    exit
fi

out=$2
generate=$3
app=
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-shots-XXXXXX")
trap 'stop_wine; umount "$work/full" 2>/dev/null || true; rm -rf "$work"' EXIT
start_wine "$PWD/build/windows/window-prefix"

# Wine draws menus and frames itself: the picture is taken from the screen (xwd and a window's
# own picture show its menus as black boxes), around the window, with room below for a menu.
shoot() {
    local id=$1 name=$2 below=${3:-0}
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "$((WIDTH + 2))x$((HEIGHT + below + 2))+$X+$Y" +repage \
        "$out/$name.png"
    echo "$out/$name.png"
}

# Starts the program, its About box shot when a name is given for it, and closes the box.
start() {
    "$wine" build/windows/src/app/TolvexRecover.exe 2>/dev/null &
    app=$!
    local about
    about=$(window About)
    [ -z "${1:-}" ] || shoot "$about" "$1"
    xdotool key Return
    main=$(window MainForm)
    # Away from the screen's corner, so that the About box can be centred on it: dragged by its
    # title bar, as Wine moves the window it draws itself.
    xdotool mousemove 150 10 mousedown 1 mousemove 250 80 mousemove 350 160 mouseup 1
    sleep 0.5
}
start windows-about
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

# Waits until the window with this title has the keyboard (a box takes it a moment after it
# shows), so that a key meant for it reaches it.
focused() {
    poll 50 0.1 has_keyboard "$1" || echo "$1 never had the keyboard" >&2
}
# Ctrl+O and the data file typed into the open dialog; the open dialog's picture first when
# a name is given for it.
open_file() {
    xdotool key ctrl+o
    local dialog
    dialog=$(window "Select a file to be repaired")
    [ -z "${2:-}" ] || shoot "$dialog" "$2"
    xdotool key ctrl+a
    xdotool type --delay 10 "$(winpath "$1")"
    xdotool key Return
}
# The save dialog, its picture when a name is given, then Enter for the proposal.
save_as_proposed() {
    local dialog
    dialog=$(window "Save Repaired File to")
    [ -z "${1:-}" ] || shoot "$dialog" "$1"
    xdotool key Return
}
cp examples/Day1.csv "$work/Day1.csv"
"$generate" --rows 8000000 --seed 1 -o "$work/Large.csv"

# A run long enough to be seen: the count, the bar and Cancel; then Alt+F4's question.
open_file "$work/Large.csv" windows-open-dialog
save_as_proposed windows-save-dialog
sleep 1.5
shoot "$main" windows-during-run
xdotool key alt+F4
question=$(window TolvexRecover)
shoot "$question" windows-close-during-run
# Wine leaves the keyboard with the main window under this question (a task dialog) on a
# display without a window manager: a click on its caption gives it the keyboard.
eval "$(xdotool getwindowgeometry --shell "$question")"
xdotool mousemove $((X + 40)) $((Y + 8)) click 1
focused TolvexRecover
# No, the default button (Wine's task dialog takes no Esc).
xdotool key Return
sleep 0.3
xdotool key Escape
sleep 1
shoot "$main" windows-cancelled

# Closed during a run, the question left open until the run has ended: it then says how the run
# ended, and Yes closes the window, which ends the program.
open_file "$work/Large.csv"
save_as_proposed
sleep 1.5
xdotool key alt+F4
question=$(window TolvexRecover)
eval "$(xdotool getwindowgeometry --shell "$question")"
xdotool mousemove $((X + 40)) $((Y + 8)) click 1
focused TolvexRecover
appears "$work/Large.repaired.csv"
sleep 1
shoot "$question" windows-close-question-after-the-run-ended
xdotool key y
wait "$app" || true
rm -f "$work/Large.csv" "$work/Large.repaired.csv"
start

# A full disk: a folder on a small disk of its own (a tmpfs, which needs root). The error report,
# the window that says first that the disk is full, and Choose another place (Alt+C): the save
# dialog again, for the same data file, and the window once the copy went there.
mkdir "$work/full"
if mount -t tmpfs -o size=1m tmpfs "$work/full" 2>/dev/null; then
    "$generate" --rows 100000 --seed 1 -o "$work/Mid.csv"
    open_file "$work/Mid.csv"
    window "Save Repaired File to" >/dev/null
    xdotool key ctrl+a
    xdotool type --delay 10 "$(winpath "$work/full/Mid.repaired.csv")"
    xdotool key Return
    box=$(window TolvexRecover)
    shoot "$box" windows-full-disk-box
    xdotool key Return
    sleep 0.5
    shoot "$main" windows-full-disk 40
    xdotool key alt+c
    save=$(window "Save Repaired File to")
    shoot "$save" windows-another-place-save-dialog
    xdotool key ctrl+a
    xdotool type --delay 10 "$(winpath "$work/Mid.repaired.csv")"
    xdotool key Return
    appears "$work/Mid.repaired.csv"
    sleep 1
    shoot "$main" windows-after-another-place 40
    umount "$work/full"
else
    echo "No tmpfs could be mounted (run as root): the full disk is left out." >&2
fi

open_file "$work/Day1.csv"
save_as_proposed
sleep 1.5
shoot "$main" windows-after-run 80

mkdir "$work/again"
cp examples/Day1.repaired.csv "$work/again/"
# A repaired file is refused before anyone is asked where its copy goes.
open_file "$work/again/Day1.repaired.csv"
box=$(window Warning)
shoot "$box" windows-repaired-file
xdotool key Return
sleep 0.5

open_file "$work/Day1.csv"
window "Save Repaired File to" >/dev/null
xdotool key ctrl+a
xdotool type --delay 10 "$(winpath "$work/Day1.csv")"
xdotool key Return
sleep 1
xdotool key y
box=$(window Warning)
shoot "$box" windows-cannot-create
xdotool key Return
sleep 0.5
shoot "$main" windows-after-cannot-create

xdotool key alt+F4
wait "$app" || true
app=
