#!/usr/bin/env bash
# Whole-file benchmark: builds what it needs, generates a data file and measures, side by side
# in one run, tolvex-repair against copying the file (cat, and dd in 256 KiB blocks) and against
# an awk script that re-prints the same thirteen fields, then the peak memory on that file, on
# one ten times larger and on files of endless lines. The commands run in turn, a round at a
# time; times are medians over the rounds, with the fastest and slowest shown as the noise.
#
#   bash bench/run.sh [--rows N] [--runs N] [--no-large] [--no-long-lines] [--micro]
#     --rows N         data rows in the measured file (default 1000000, about 125 bytes each)
#     --runs N         rounds, each running every command once (default 5)
#     --no-large       skip the memory check on the file ten times larger
#     --no-long-lines  skip the files of endless lines (2 and 5 GiB sparse files, lines of 100
#                      and 300 MB), which take a minute or so and up to 300 MB of disk
#     --micro          also run the Google Benchmark cases (scanners, printing, data rows)
set -euo pipefail
cd "$(dirname "$0")/.."

rows=1000000
runs=5
large=1
long_lines=1
micro=0
usage="Usage: bash bench/run.sh [--rows N] [--runs N] [--no-large] [--no-long-lines] [--micro]"
while [ $# -gt 0 ]; do
    case "$1" in
        --rows) rows="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --no-large) large=0; shift ;;
        --no-long-lines) long_lines=0; shift ;;
        --micro) micro=1; shift ;;
        *) echo "$usage" >&2; exit 2 ;;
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
"$repair" "$data" -o "$work/repaired.csv" --force --quiet >/dev/null
cat "$data" >"$work/copy.csv"
dd if="$data" of="$work/dd.csv" bs=256K status=none
"$awk_program" -f bench/reprint.awk "$data" >"$work/awk.csv"

# The commands take turns, one run each per round, so that the shared machine's slower and
# faster spells fall on all of them alike instead of on whichever ran during them. The repair
# to the null device writes in place and syncs nothing: beside the repair to a file, it shows
# what writing the copy, syncing it to the disk and putting it in place take.
awk_name="awk ($(basename "$awk_program"))"
to_null="tolvex-repair > null"
names=("tolvex-repair" "$to_null" "cat" "dd (256 KiB)" "$awk_name")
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
    measure_once "$to_null" -- "$repair" "$data" -o /dev/null --force --quiet
    measure_once "cat" --output "$work/copy.csv" -- cat "$data"
    measure_once "dd (256 KiB)" -- dd if="$data" of="$work/dd.csv" bs=256K status=none
    measure_once "$awk_name" --output "$work/awk.csv" -- "$awk_program" -f bench/reprint.awk "$data"
done

# "median min max" of a command's times.
spread() {
    printf '%s\n' ${times[$1]} | sort -n | awk '{ t[NR] = $1 } END {
        m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "%.3f %.3f %.3f", m, t[1], t[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }

echo "Whole file: $rows rows, $((size / 1000000)) MB, $runs rounds of the five in turn, on $(nproc) cores; seconds: median (min - max)"
declare -A median
for name in "${names[@]}"; do
    set -- $(spread "$name")
    median[$name]=$1
    printf '  %-22s %8.3f  (%.3f - %.3f)\n' "$name" "$1" "$2" "$3"
done
echo "  tolvex-repair / dd     $(ratio "${median[tolvex-repair]}" "${median[dd (256 KiB)]}")  (target: at most 4)"
echo "  tolvex-repair / awk    $(ratio "${median[tolvex-repair]}" "${median[$awk_name]}")  (target: at most 0.08)"
echo "  tolvex-repair / cat    $(ratio "${median[tolvex-repair]}" "${median[cat]}")"
written=$(awk -v a="${median[tolvex-repair]}" -v b="${median[$to_null]}" 'BEGIN { printf "%.3f", a - b }')
echo "  writing, syncing and placing the copy: $written s of the repair's ${median[tolvex-repair]} s ($(awk -v a="$written" -v b="${median[tolvex-repair]}" 'BEGIN { printf "%.0f%%", 100 * a / b }'))"
echo "Peak resident memory of tolvex-repair (target: at most 32 MB, whatever the input):"
echo "  $rows rows             $(megabytes "${peak[tolvex-repair]}")"
rm -f "$work/copy.csv" "$work/dd.csv" "$work/awk.csv"

if [ "$large" = 1 ]; then
    big="$work/large.csv"
    "$generate" --rows "$((rows * 10))" --seed 2 -o "$big"
    set -- $("$measure" --runs 1 -- "$repair" "$big" -o "$work/repaired.csv" --force --quiet)
    echo "  $((rows * 10)) rows            $(megabytes "$8")  (in $2 s)"
    rm -f "$big"
fi
rm -f "$work/repaired.csv"

if [ "$long_lines" = 1 ]; then
    source bench/long_lines.sh
    measure_long_lines "$data"
fi

if [ "$micro" = 1 ]; then
    "$build/bench/tolvex_micro_bench" --benchmark_min_time=0.5
fi
