#!/usr/bin/env bash
# The Windows window's benchmark: builds what it needs, then under Wine on a virtual X display
# (Xvfb) times a repair of a generated file in TolvexRecover.exe against tolvex-repair.exe, in
# alternating rounds, checks that both copies are identical, and prints the medians and the
# ratio window / tolvex-repair (target: at most 1.2).
#
# What is timed, so that the repair is measured rather than Wine's start-up:
# - the window: started with the data file on its command line, its About box closed, from the
#   moment the save dialog's proposal is accepted until the window says "Repaired...: saved to
#   ..." (then it is closed); its own start-up is not counted;
# - the command: `tolvex-repair.exe FILE -o OUT --force`, from its process start inside Wine to
#   its end, so it pays one Windows process start that the window does not (under Wine a few
#   hundred milliseconds). That start is measured on its own in every round
#   (`tolvex-repair.exe --version`), and the ratio is given twice: against the whole command,
#   and, the one held to the target, against the command with the start's median taken off.
# Both clocks are read inside Wine by bench/win32/window_timer.cpp, so neither the X display's
# tools nor a helper's start fall into the figures.
#
#   bash bench/win32/run.sh [--rows N] [--runs N]   (defaults: 1000000 rows, 5 rounds)
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/wine-x.sh
source scripts/lib/figures.sh

rows=1000000
runs=5
usage="Usage: bash bench/win32/run.sh [--rows N] [--runs N]"
if [ "${1:-}" != "--on-display" ]; then
    while [ $# -gt 0 ]; do
        case "$1" in
            --rows) rows="$2"; shift 2 ;;
            --runs) runs="$2"; shift 2 ;;
            *) echo "$usage" >&2; exit 2 ;;
        esac
    done
    source scripts/packages.sh
    source scripts/lib/bench-build.sh
    bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"
    [ -e build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
    cmake --build --preset windows --target TolvexRecover tolvex-repair -j"$(nproc)" >/dev/null
    build_generator
    mkdir -p build/windows/bench
    x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -Wall -Wextra -municode -static \
        bench/win32/window_timer.cpp -o build/windows/bench/window_timer.exe
    # A Wine folder of the benchmark's own, so that it never shares a Wine server with the tests.
    bash scripts/wine-prefix.sh build/windows/bench-prefix
    on_display 1024x768 "$0" --on-display "$rows" "$runs" "$generate"
    exit
fi
rows=$2
runs=$3
generate=$4

window=$PWD/build/windows/src/app/TolvexRecover.exe
repair=$PWD/build/windows/src/cli/tolvex-repair.exe
timer=$PWD/build/windows/bench/window_timer.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-bench-win32-XXXXXX")
app=
trap 'stop_wine; rm -rf "$work"' EXIT
# One Wine server for the whole run, so that no round pays for starting it.
start_wine "$PWD/build/windows/bench-prefix"

data=$work/data.csv
window_copy=$work/data.repaired.csv
command_copy=$work/command.csv
"$generate" --rows "$rows" --seed 1 -o "$data"

# One repair in the window: prints its milliseconds; the program must end after it.
window_round() {
    rm -f "$window_copy"
    "$wine" "$window" "$(winpath "$data")" 2>>"$work/wine.log" &
    app=$!
    local ms
    # A round that fails leaves the window open: the Wine server's end closes it.
    ms=$("$wine" "$timer" window "Save Repaired File to" "$(winpath "$window_copy")" |
        tr -d '\r') ||
        { echo "the window's repair failed" >&2; exit 1; }
    wait "$app"
    app=
    echo "$ms"
}
command_round() {
    rm -f "$command_copy"
    "$wine" "$timer" run "$(winpath "$repair")" "$(winpath "$data")" -o \
        "$(winpath "$command_copy")" --force 2>>"$work/wine.log" </dev/null | tr -d '\r' | tail -n 1
}
start_round() {
    "$wine" "$timer" run "$(winpath "$repair")" --version 2>>"$work/wine.log" | tr -d '\r' |
        tail -n 1
}

# Each once before measuring, so that every one finds the file in the page cache and Wine's
# libraries loaded.
window_round >/dev/null
command_round >/dev/null
if ! cmp -s "$window_copy" "$command_copy"; then
    echo "the window's copy differs from tolvex-repair's" >&2
    exit 1
fi

# The two take turns, a round at a time, so that the shared machine's slower and faster spells
# fall on both alike.
window_ms=()
command_ms=()
start_ms=()
for ((round = 1; round <= runs; round++)); do
    window_ms+=("$(window_round)")
    command_ms+=("$(command_round)")
    start_ms+=("$(start_round)")
    cmp -s "$window_copy" "$command_copy" || { echo "round $round: the copies differ" >&2; exit 1; }
    echo "round $round: window ${window_ms[-1]} ms, tolvex-repair.exe ${command_ms[-1]} ms," \
         "its start alone ${start_ms[-1]} ms"
done

window_median=$(median "${window_ms[@]}")
command_median=$(median "${command_ms[@]}")
start_median=$(median "${start_ms[@]}")
size=$(stat -c %s "$data")
echo "file: $rows rows, $((size / 1000000)) MB; $runs rounds; both copies identical"
echo "window (acceptance to \"Repaired...: saved to\"): median $window_median ms"
echo "tolvex-repair.exe (process start to end): median $command_median ms" \
     "(its start alone: median $start_median ms)"
awk -v w="$window_median" -v c="$command_median" -v s="$start_median" 'BEGIN {
    printf "ratio window / tolvex-repair.exe, its start included: %.2f\n", w / c
    printf "ratio window / tolvex-repair.exe, its start taken off: %.2f (target: at most 1.2)\n",
           w / (c - s) }'
