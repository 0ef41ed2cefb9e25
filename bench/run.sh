#!/usr/bin/env bash
# Whole-file benchmark: builds what it needs, generates a data file and the same file damaged
# (bench's generator with --damage: spaced separators, merged numbers of 20 to 45 digits, rows of
# the wrong shape, empty fields, lone CRs), and measures on each, side by side in one run,
# tolvex-repair to a file and to the null device, and tolvex-repair --check (which reads and
# repairs as a repair does and writes nothing), against the same baselines: copying the file
# (cat, dd in 256 KiB blocks, and dd syncing its copy as the repair does) and an awk script that
# re-prints the same thirteen fields. Then the instructions per row of each file (valgrind,
# which counts them the same on every run), the peak memory on both files, on one ten times
# larger and on files of endless lines. The commands run in turn, a round at a time; times are
# medians over the rounds, with the fastest and slowest shown as the noise.
#
#   bash bench/run.sh [--rows N] [--runs N] [--no-large] [--no-long-lines] [--no-count] [--micro]
#     --rows N         data rows in each measured file (default 1000000, about 125 bytes each)
#     --runs N         rounds, each running every command once (default 5)
#     --no-large       skip the memory check on the file ten times larger
#     --no-long-lines  skip the files of endless lines (2 and 5 GiB sparse files, lines of 100
#                      and 300 MB), which take a minute or so and up to 300 MB of disk
#     --no-count       skip counting the instructions per row
#     --micro          also run the Google Benchmark cases (scanners, printing, data rows)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/lib/bench-build.sh
source scripts/lib/figures.sh

rows=1000000
runs=5
large=1
long_lines=1
count=1
micro=0
usage="Usage: bash bench/run.sh [--rows N] [--runs N] [--no-large] [--no-long-lines] [--no-count] [--micro]"
while [ $# -gt 0 ]; do
    case "$1" in
        --rows) rows="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --no-large) large=0; shift ;;
        --no-long-lines) long_lines=0; shift ;;
        --no-count) count=0; shift ;;
        --micro) micro=1; shift ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh "${BENCH_PACKAGES[@]}"
build_in_bench tolvex-repair tolvex-generate tolvex-measure tolvex_micro_bench
repair="$bench_build/src/cli/tolvex-repair"
generate="$bench_build/bench/tolvex-generate"
measure="$bench_build/bench/tolvex-measure"
awk_program=$(command -v mawk || command -v gawk || command -v awk)

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
clean="$work/clean.csv"
damaged="$work/damaged.csv"
"$generate" --rows "$rows" --seed 1 -o "$clean"
"$generate" --rows "$rows" --seed 1 --damage -o "$damaged"

# The commands take turns, one run each per round, so that the shared machine's slower and
# faster spells fall on all of them alike instead of on whichever ran during them. The repair
# to a file writes its copy beside the data file, syncs it to the disk and puts it in place;
# "dd (synced)" makes a durable copy too. The repair to the null device writes in place and
# syncs nothing: beside the repair to a file, it shows what writing, syncing and placing the
# copy take.
awk_name="awk ($(basename "$awk_program"))"
to_null="tolvex-repair > null"
checked="tolvex-repair --check"
synced="dd (synced)"
names=("tolvex-repair" "$to_null" "$checked" "cat" "dd (256 KiB)" "$synced" "$awk_name")
declare -A times peak median
# What the repairs say of the damage they find, which --quiet leaves in, goes to a file rather
# than among the figures.
said="$work/said.txt"
measure_once() {  # name, then tolvex-measure's arguments; keeps the time and the peak memory
    local name=$1
    shift
    set -- $("$measure" --runs 1 "$@" 2>"$said")
    times[$name]+="$2 "
    if [ "$8" -gt "${peak[$name]:-0}" ]; then
        peak[$name]=$8
    fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
# A ratio against its limit: "1.234  (target: at most 2)", and whether it is met.
against() {
    awk -v r="$1" -v limit="$2" 'BEGIN {
        printf "%.3f  (target: at most %s%s)", r, limit, r <= limit ? "" : "; NOT MET" }'
}

# KIND FILE: every command on FILE in rounds, then the medians and their ratios with the targets.
measure_file() {
    local kind=$1 data=$2 size
    size=$(stat -c %s "$data")
    times=()
    peak=()
    # Each command once before measuring, so that every one finds the file in the page cache.
    "$repair" "$data" -o "$work/repaired.csv" --force --quiet >/dev/null 2>"$said"
    cat "$data" >"$work/copy.csv"
    "$awk_program" -f bench/reprint.awk "$data" >"$work/awk.csv"
    for ((round = 1; round <= runs; round++)); do
        measure_once "tolvex-repair" -- "$repair" "$data" -o "$work/repaired.csv" --force --quiet
        measure_once "$to_null" -- "$repair" "$data" -o /dev/null --force --quiet
        measure_once "$checked" -- "$repair" --check "$data" --quiet
        measure_once "cat" --output "$work/copy.csv" -- cat "$data"
        measure_once "dd (256 KiB)" -- dd if="$data" of="$work/dd.csv" bs=256K status=none
        measure_once "$synced" -- dd if="$data" of="$work/dd.csv" bs=256K conv=fsync status=none
        measure_once "$awk_name" --output "$work/awk.csv" -- "$awk_program" -f bench/reprint.awk "$data"
    done
    echo "The $kind file: $rows rows, $((size / 1000000)) MB, $runs rounds of the seven in turn, on $(nproc) cores; seconds: median (min - max)"
    for name in "${names[@]}"; do
        set -- $(spread ${times[$name]})
        median[$name]=$1
        printf '  %-22s %8.3f  (%.3f - %.3f)\n' "$name" "$1" "$2" "$3"
    done
    echo "  to a file / dd (synced)  $(against "$(ratio "${median[tolvex-repair]}" "${median[$synced]}")" 2)"
    echo "  to null / dd             $(against "$(ratio "${median[$to_null]}" "${median[dd (256 KiB)]}")" 4)"
    echo "  --check / to null        $(against "$(ratio "${median[$checked]}" "${median[$to_null]}")" 1)"
    echo "  to a file / awk          $(against "$(ratio "${median[tolvex-repair]}" "${median[$awk_name]}")" 0.05)"
    echo "  to a file / cat          $(ratio "${median[tolvex-repair]}" "${median[cat]}")"
    local written
    written=$(awk -v a="${median[tolvex-repair]}" -v b="${median[$to_null]}" 'BEGIN { printf "%.3f", a - b }')
    echo "  writing, syncing and placing the copy: $written s of the repair's ${median[tolvex-repair]} s ($(awk -v a="$written" -v b="${median[tolvex-repair]}" 'BEGIN { printf "%.0f%%", 100 * a / b }'))"
    echo "  peak resident memory of tolvex-repair: $(megabytes "${peak[tolvex-repair]}")  (target: at most 32 MB)"
    rm -f "$work/copy.csv" "$work/dd.csv" "$work/awk.csv"
}

measure_file clean "$clean"
measure_file damaged "$damaged"

# Instructions per row, counted by valgrind on the first 100,000 rows of each file (or all of
# them when there are fewer): unlike times, the same on every run of the same build.
instructions() {  # FILE: the instructions the repair of FILE to the null device executes
    valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$repair" "$1" -o /dev/null --force --quiet 2>&1 |
        awk '/Collected/ { gsub(",", "", $NF); print $NF }'
}
if [ "$count" = 1 ]; then
    counted=$((rows < 100000 ? rows : 100000))
    "$generate" --rows "$counted" --seed 1 -o "$work/counted-clean.csv"
    "$generate" --rows "$counted" --seed 1 --damage -o "$work/counted-damaged.csv"
    clean_count=$(instructions "$work/counted-clean.csv")
    damaged_count=$(instructions "$work/counted-damaged.csv")
    echo "Instructions per row (valgrind, $counted rows):"
    echo "  clean                  $((clean_count / counted))"
    echo "  damaged                $((damaged_count / counted))"
    echo "  damaged / clean        $(against "$(ratio "$damaged_count" "$clean_count")" 1.25)"
    rm -f "$work/counted-clean.csv" "$work/counted-damaged.csv"
fi

if [ "$large" = 1 ]; then
    big="$work/large.csv"
    "$generate" --rows "$((rows * 10))" --seed 2 --damage -o "$big"
    set -- $("$measure" --runs 1 -- "$repair" "$big" -o "$work/repaired.csv" --force --quiet \
        2>"$said")
    echo "Peak resident memory on a damaged file of $((rows * 10)) rows: $(megabytes "$8")  (in $2 s; target: at most 32 MB)"
    rm -f "$big"
fi
rm -f "$work/repaired.csv"

if [ "$long_lines" = 1 ]; then
    source bench/long_lines.sh
    measure_long_lines "$clean"
fi

if [ "$micro" = 1 ]; then
    "$bench_build/bench/tolvex_micro_bench" --benchmark_min_time=0.5
fi
