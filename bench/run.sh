#!/usr/bin/env bash
# Whole-file benchmark: builds what it needs, generates a data file and measures, side by side
# in one run, tolvex-repair against copying the file (cat) and against an awk script that
# re-prints the same thirteen fields, then the peak memory on that file and on one ten times
# larger. Times are medians of several runs, with the fastest and slowest shown as the noise.
#
#   bash bench/run.sh [--rows N] [--runs N] [--no-large] [--micro]
#     --rows N     data rows in the measured file (default 1000000, about 125 bytes each)
#     --runs N     runs of each command (default 5)
#     --no-large   skip the memory check on the file ten times larger
#     --micro      also run the Google Benchmark cases (scanners, printing, data rows)
set -euo pipefail
cd "$(dirname "$0")/.."

rows=1000000
runs=5
large=1
micro=0
while [ $# -gt 0 ]; do
    case "$1" in
        --rows) rows="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --no-large) large=0; shift ;;
        --micro) micro=1; shift ;;
        *) echo "Usage: bash bench/run.sh [--rows N] [--runs N] [--no-large] [--micro]" >&2; exit 2 ;;
    esac
done

source scripts/packages.sh
bash scripts/install-deps.sh "${BENCH_PACKAGES[@]}"

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEX_BUILD_BENCH=ON \
      -DTOLVEX_BUILD_UI=OFF -DTOLVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" \
      --target tolvex-repair tolvex-generate tolvex-measure tolvex_micro_bench >/dev/null

repair="$build/src/cli/tolvex-repair"
generate="$build/bench/tolvex-generate"
measure="$build/bench/tolvex-measure"
awk_program=$(command -v mawk || command -v gawk || command -v awk)

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/data.csv"
"$generate" --rows "$rows" --seed 1 -o "$data"
size=$(stat -c %s "$data")

# Each command once before measuring, so that every one finds the file in the page cache.
"$repair" "$data" -o "$work/repaired.csv" --force >/dev/null
cat "$data" >"$work/copy.csv"
"$awk_program" -f bench/reprint.awk "$data" >"$work/awk.csv"

echo "Whole file: $rows rows, $((size / 1000000)) MB, $runs runs each; seconds: median (min - max)"
declare -A median
row() {  # name, then the measured line "median M min A max B peak_kb K"
    local name=$1 line=$2
    set -- $line
    median[$name]=$2
    printf '  %-22s %8.3f  (%.3f - %.3f)\n' "$name" "$2" "$4" "$6"
    peak[$name]=$8
}
declare -A peak
row "tolvex-repair" "$("$measure" --runs "$runs" -- "$repair" "$data" -o "$work/repaired.csv" --force --quiet)"
row "cat" "$("$measure" --runs "$runs" --output "$work/copy.csv" -- cat "$data")"
row "awk ($(basename "$awk_program"))" \
    "$("$measure" --runs "$runs" --output "$work/awk.csv" -- "$awk_program" -f bench/reprint.awk "$data")"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
awk_name="awk ($(basename "$awk_program"))"
echo "  tolvex-repair / cat    $(ratio "${median[tolvex-repair]}" "${median[cat]}")  (target: at most 4)"
echo "  tolvex-repair / awk    $(ratio "${median[tolvex-repair]}" "${median[$awk_name]}")  (target: at most 0.1)"
echo "Peak resident memory of tolvex-repair (target: under 10 MB, whatever the file size):"
echo "  $rows rows             $(ratio "${peak[tolvex-repair]}" 1024) MB"
rm -f "$work/copy.csv" "$work/awk.csv"

if [ "$large" = 1 ]; then
    big="$work/large.csv"
    "$generate" --rows "$((rows * 10))" --seed 2 -o "$big"
    set -- $("$measure" --runs 1 -- "$repair" "$big" -o "$work/repaired.csv" --force --quiet)
    echo "  $((rows * 10)) rows            $(ratio "$8" 1024) MB  (in $2 s)"
fi

if [ "$micro" = 1 ]; then
    "$build/bench/tolvex_micro_bench" --benchmark_min_time=0.5
fi
