#!/usr/bin/env bash
# Whole-file benchmark: builds what it needs, generates a data file and measures, side by side
# in one run, tolvex-repair against copying the file (cat) and against an awk script that
# re-prints the same thirteen fields, then the peak memory on that file and on one ten times
# larger. The three commands run in turn, a round at a time; times are medians over the
# rounds, with the fastest and slowest shown as the noise.
#
#   bash bench/run.sh [--rows N] [--runs N] [--no-large] [--micro]
#     --rows N     data rows in the measured file (default 1000000, about 125 bytes each)
#     --runs N     rounds, each running every command once (default 5)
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

# The three commands take turns, one run each per round, so that the shared machine's slower
# and faster spells fall on all three alike instead of on whichever ran during them.
awk_name="awk ($(basename "$awk_program"))"
names=("tolvex-repair" "cat" "$awk_name")
declare -A times peak
measure_once() {  # name, then tolvex-measure's arguments; keeps the time and the peak memory
    local name=$1
    shift
    set -- $("$measure" --runs 1 "$@")
    times[$name]+="$2 "
    if [ "$8" -gt "${peak[$name]:-0}" ]; then
        peak[$name]=$8
    fi
}
for ((round = 1; round <= runs; round++)); do
    measure_once "tolvex-repair" -- "$repair" "$data" -o "$work/repaired.csv" --force --quiet
    measure_once "cat" --output "$work/copy.csv" -- cat "$data"
    measure_once "$awk_name" --output "$work/awk.csv" -- "$awk_program" -f bench/reprint.awk "$data"
done

# "median min max" of a command's times.
spread() {
    printf '%s\n' ${times[$1]} | sort -n | awk '{ t[NR] = $1 } END {
        m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "%.3f %.3f %.3f", m, t[1], t[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

echo "Whole file: $rows rows, $((size / 1000000)) MB, $runs rounds of the three in turn; seconds: median (min - max)"
declare -A median
for name in "${names[@]}"; do
    set -- $(spread "$name")
    median[$name]=$1
    printf '  %-22s %8.3f  (%.3f - %.3f)\n' "$name" "$1" "$2" "$3"
done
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
