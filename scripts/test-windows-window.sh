#!/usr/bin/env bash
# Drives the real TolvexRecover.exe under Wine on a virtual X display (Xvfb), as a user would
# with the keyboard, and checks what each step shows and writes. Builds the Windows program
# first and installs what is missing. Prints one line per check and closes with
# "N passed, N failed"; exits non-zero when any failed.
#
#   bash scripts/test-windows-window.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/wine-x.sh
source scripts/lib/checks.sh

if [ "${1:-}" != "--on-display" ]; then
    source scripts/packages.sh
    source scripts/lib/bench-build.sh
    bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${CROSS_PACKAGES[@]}" xdotool
    [ -e build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
    cmake --build --preset windows --target TolvexRecover window_text hold_file -j"$(nproc)" \
        >/dev/null
    # The data file a run is cancelled in, from the data generator, built for this machine.
    build_generator
    bash scripts/wine-prefix.sh build/windows/window-prefix
    on_display 1024x768 "$0" --on-display "$generate"
    exit
fi

generate=$2
program=$PWD/build/windows/src/app/TolvexRecover.exe
reader=$PWD/build/windows/tests/win32/window_text.exe
holder=$PWD/build/windows/tests/win32/hold_file.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-window-XXXXXX")
app=
feeder=
trap '[ -n "$feeder" ] && kill "$feeder" 2>/dev/null; stop_wine; umount "$work/full" 2>/dev/null || true
      rm -rf "$work"' EXIT
start_wine "$PWD/build/windows/window-prefix"

# What the screen showed at a failed check, for looking at afterwards.
shots=$PWD/build/windows/window-failures
rm -rf "$shots"
after_failed_check() {
    if command -v import >/dev/null; then
        mkdir -p "$shots"
        import -window root "$shots/$failed.png" 2>/dev/null && echo "  (the screen: $shots/$failed.png)"
    fi
}

# Every wait gives up after 30 s: far more than a step takes, even on a loaded machine. Waits
# on what the window says try every half second, since each try starts a program under Wine.
soon() { poll 300 0.1 "$@"; }
slowly() { poll 60 0.5 "$@"; }
shown() { soon window_now "$1" >/dev/null; }
# Whether no window with this title is shown any more.
gone() { soon not window_now "$1" >/dev/null; }
# Whether the program has ended.
ended() { soon not kill -0 "$app" 2>/dev/null; }
start() {
    "$wine" "$program" "$@" 2>>"$work/wine.log" &
    app=$!
}
# The lines of the shown window with this title: its title and each control's text, a line of
# a control's text on a line of its own (tests/win32/window_text.cpp reads them).
lines_of() {
    shown "$1" || return 1
    "$wine" "$reader" "$1" 2>/dev/null | tr -d '\r' | sed 's/ | /\n/g'
}
# Whether the shown window with this title says this text: a line, whole.
says() { lines_of "$1" | grep -qxF -- "$2"; }
# Whether the shown window with this title has a line that begins with this text.
says_start() {
    lines_of "$1" | TEXT=$2 awk 'index($0, ENVIRON["TEXT"]) == 1 { found = 1 } END { exit !found }'
}
# Waits until the shown window with this title says this text, as a run's end does.
comes_to_say() { slowly says "$@"; }
comes_to_say_start() { slowly says_start "$@"; }
# Whether a control of the shown window with this title is named this for a screen reader (its
# accessibility name, as the system gives it; hidden controls too).
named() {
    local title=$1 name=$2
    shown "$title" || return 1
    "$wine" "$reader" --names "$title" 2>/dev/null | tr -d '\r' | sed 's/^[^:]*: //' |
        grep -qxF -- "$name"
}
# Waits until a file is there.
appears() { soon exists "$1"; }
# Whether the window with this title has the keyboard.
focused() { soon has_keyboard "$1"; }
# Ctrl+O, then the name typed into the open dialog and Enter.
open_file() {
    key MainForm ctrl+o
    shown "Select a file to be repaired" || return 0
    type_name "Select a file to be repaired" "$(winpath "$1")"
    key "Select a file to be repaired" Return
}

# Types keys into the window with this title once it has the keyboard, as a user waits for a
# window before typing; a window that never gets it fails the checks that follow. On a display
# without a window manager Wine sometimes leaves the X keyboard focus on the window a dialog
# came from (every open dialog after the first in a run), so a window that has not taken it
# within a second is given it, as a click on it would: the newest shown window with the title,
# which is the question a dialog asks under its own title when there are two.
key() {
    local title=$1 id
    shift
    if ! poll 10 0.1 has_keyboard "$title"; then
        id=$(window_now "$title") && xdotool windowfocus "$id" 2>/dev/null
        focused "$title" || echo "  ($title never had the keyboard)"
    fi
    xdotool key "$@"
}
# Types a name into the dialog with this title, in place of what its name field held, and
# waits until the field holds it: on a loaded machine a select-all sent as the dialog opens may
# be lost, and the name typed would then join the proposed one.
type_name() {
    local title=$1 text=$2
    for _ in 1 2 3; do
        key "$title" ctrl+a
        xdotool type --delay 10 "$text"
        says "$title" "$text" && return 0
    done
    echo "  (the name field of $title never held $text)"
}
# Whether the save dialog asks its question before replacing a file, under its own title.
asks_to_replace() { [ "$(windows_titled "Save Repaired File to")" -ge 2 ]; }
# The name typed into the save dialog, and Enter.
save_as() {
    shown "Save Repaired File to" || true
    type_name "Save Repaired File to" "$1"
    key "Save Repaired File to" Return
}
# The same, and Yes to the dialog's question before replacing a file.
save_over() {
    save_as "$1"
    soon asks_to_replace || true
    key "Save Repaired File to" y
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

# What a screen reader is told of the controls: each has a name, the bar too.
for name in Start Cancel "Share of the data file read" "Open folder" \
    "Choose another place$(printf '\u2026')"; do
    check "a screen reader hears \"$name\"" named MainForm "$name"
done

# Alt+S presses Start. A name typed in the open dialog that names no file is refused by the
# dialog itself, which stays open; the window says nothing of it.
key MainForm alt+s
check "Alt+S presses Start" shown "Select a file to be repaired"
type_name "Select a file to be repaired" "$(winpath "$work/missing.csv")"
key "Select a file to be repaired" Return
# The dialog's refusal, a box without a title over it, closed with Enter.
sleep 1
xdotool key Return
sleep 0.5
check "the open dialog refuses a name that names no file, and stays open" \
    shown "Select a file to be repaired"
check "with no box of the window's own" gone Information
key "Select a file to be repaired" Escape
check "Esc closes the open dialog" gone "Select a file to be repaired"

# A repair from the open dialog, the copy named as proposed.
cp examples/Day1.csv "$work/Day1.csv"
open_file "$work/Day1.csv"
check "the save dialog comes after the open dialog" shown "Save Repaired File to"
key "Save Repaired File to" Return
check "the proposed copy is written" appears "$work/Day1.repaired.csv"
check "the copy is the repaired file" cmp -s "$work/Day1.repaired.csv" examples/Day1.repaired.csv
check "the window names the copy" comes_to_say MainForm "Repaired with damage: saved to $(winpath "$work/Day1.repaired.csv")"
check "the data file is untouched" cmp -s "$work/Day1.csv" examples/Day1.csv

# A repaired file is refused, with a warning, before anyone is asked where its copy goes.
mkdir "$work/again"
cp examples/Day1.repaired.csv "$work/again/Day1.repaired.csv"
open_file "$work/again/Day1.repaired.csv"
check "a repaired file gives its warning" comes_to_say Warning "Can not repair a repaired file"
check "before the save dialog" test "$(windows_titled "Save Repaired File to")" -eq 0
key Warning Return
check "Enter closes the warning" gone Warning
check "nothing is written for it" test ! -e "$work/again/Day1.repaired.repaired.csv"

# A file that is plainly no data file is refused as soon, saying what it is, with the choice to
# repair it anyway; Enter keeps the refusal.
printf '\xff\xfeT\0i\0t\0l\0e\0\r\0\n\0' >"$work/again/Unicode.csv"
open_file "$work/again/Unicode.csv"
check "a UTF-16 file gives its warning" \
    comes_to_say Warning "Unicode.csv is UTF-16 text: save it as CSV (comma delimited)."
check "with the choice to repair it anyway" says Warning "Repair anyway"
check "before the save dialog" test "$(windows_titled "Save Repaired File to")" -eq 0
key Warning Return
check "Enter keeps the refusal" gone Warning
check "nothing is written for it" test ! -e "$work/again/Unicode.repaired.csv"

# The data file chosen as the copy: the dialog asks before replacing it, the window refuses.
open_file "$work/Day1.csv"
save_over "$(winpath "$work/Day1.csv")"
check "the data file as the copy gives \"Cannot create ...\"" \
    comes_to_say_start Warning "Cannot create $(winpath "$work/Day1.csv")"
key Warning Return
check "and leaves the data file unchanged" cmp -s "$work/Day1.csv" examples/Day1.csv

# Another program holds a file, as hold_file.exe does: HOW (writer, exclusive) and the file,
# until its input ends at release. It holds it once it has said so. The input's writer is a
# sleep of its own: Wine's processes started meanwhile must not inherit it.
hold() {
    rm -f "$work/hold-input"
    mkfifo "$work/hold-input"
    "$wine" "$holder" "$1" "$(winpath "$2")" <"$work/hold-input" >"$work/held" 2>&1 &
    holding=$!
    sleep 600 >"$work/hold-input" &
    feeder=$!
    soon grep -q held "$work/held" 2>/dev/null
}
release() {
    kill "$feeder"
    feeder=
    wait "$holding"
}
held_words=" is open in another program (it is being written, or a spreadsheet holds it): close it and try again."

# A data file that a logger is writing: a warning that says so, before the save dialog.
hold writer "$work/Day1.csv"
open_file "$work/Day1.csv"
check "a data file another program writes gives a warning" \
    comes_to_say_start Warning "Cannot open $(winpath "$work/Day1.csv")"
check "which says it is open in another program" \
    says Warning "$(winpath "$work/Day1.csv")$held_words"
key Warning Return
release

# An earlier copy that a spreadsheet holds: the run's copy cannot replace it, which is said as
# a warning with no line number, and the earlier copy stays.
cp examples/Day1.repaired.csv "$work/held.csv"
hold exclusive "$work/held.csv"
open_file "$work/Day1.csv"
save_over "$(winpath "$work/held.csv")"
check "a copy another program holds gives a warning" \
    comes_to_say_start Warning "Nothing was written to $(winpath "$work/held.csv")"
check "which says it is open in another program" \
    says Warning "$(winpath "$work/held.csv")$held_words"
key Warning Return
release
check "and the earlier copy stays" cmp -s "$work/held.csv" examples/Day1.repaired.csv
check "with nothing beside it" test "$(ls -A "$work" | grep -c '^\.tolvex')" = 0

# NUL typed as the copy's name is the null device, written in place. The dialog asks before
# replacing it, as it is there.
open_file "$work/Day1.csv"
save_over NUL
check "NUL as the copy is written in place" \
    comes_to_say_start MainForm "Repaired with damage: saved to "
check "and nothing named NUL appears" test -z "$(ls -A "$work" | grep -i '^nul')"

# Esc cancels a run: a data file large enough for the run to last a few seconds.
"$generate" --rows 6000000 --seed 1 -o "$work/Large.csv"
open_file "$work/Large.csv"
shown "Save Repaired File to" && key "Save Repaired File to" Return
check "a run shows Cancel" comes_to_say MainForm Cancel
key MainForm Escape
check "Esc cancels the run" comes_to_say MainForm "Cancelled: nothing was written"
check "and no copy is left" test ! -e "$work/Large.repaired.csv"
rm -f "$work/Large.csv"

# A full disk: a folder on a small disk of its own (a tmpfs, which needs root). The line says
# first what happened, and "Choose another place" opens the save dialog again for the same file.
mkdir "$work/full"
if mount -t tmpfs -o size=1m tmpfs "$work/full" 2>/dev/null; then
    "$generate" --rows 100000 --seed 1 -o "$work/Mid.csv"
    open_file "$work/Mid.csv"
    save_as "$(winpath "$work/full/Mid.repaired.csv")"
    check "a full disk gives the error report" comes_to_say_start TolvexRecover "I/O error 112."
    key TolvexRecover Return
    check "the line says first that the disk is full, and what the copy holds" \
        comes_to_say_start MainForm "Disk full at line "
    check "Choose another place is offered" says MainForm "&Choose another place$(printf '\u2026')"
    key MainForm alt+c
    check "Alt+C opens the save dialog again" shown "Save Repaired File to"
    type_name "Save Repaired File to" "$(winpath "$work/Mid.repaired.csv")"
    key "Save Repaired File to" Return
    # The generated file has a few rows of the wrong shape: its copy is repaired with damage.
    check "the other place gets the whole copy" \
        comes_to_say MainForm "Repaired with damage: saved to $(winpath "$work/Mid.repaired.csv")"
    umount "$work/full"
else
    echo "skipped: the full disk (no tmpfs could be mounted; run as root)"
fi

key MainForm alt+F4
check "Alt+F4 closes MainForm and ends the program" ended
app=

# A data file named on the command line: after the About box, the save dialog offers its copy.
start "$(winpath "$work/Day1.csv")"
shown About && key About Return
check "a file on the command line opens the save dialog" shown "Save Repaired File to"
key "Save Repaired File to" Escape
check "Esc cancels the save dialog" gone "Save Repaired File to"
key MainForm alt+F4
check "and the program ends with Alt+F4" ended
app=

echo "drove the window in $((($(date +%s%N) - started) / 1000000)) ms"
checks_end
