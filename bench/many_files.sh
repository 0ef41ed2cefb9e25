#!/usr/bin/env bash
# A whole archive's benchmark: tolvex-repair on many small files (20,000 copies of the sample,
# 3 KB each), where the time goes to putting each copy on the disk rather than to its rows. It
# measures files per second, a round at a time, of this tree's program and, with --against, of
# the program of another revision built beside it (today's, before a change); then the job
# array of contrib/slurm on a one-node Slurm cluster of its own against one run on one machine,
# over the same files, each with its report (the array's merged).
#
#   bash bench/many_files.sh [--files N] [--runs N] [--against REV] [--tasks N] [--no-array]
#     --files N      small files (default 20000)
#     --runs N       rounds, each running every program once (default 3)
#     --against REV  also the tolvex-repair of git revision REV, in the same rounds
#     --tasks N      the array's tasks (default 4)
#     --no-array     skip the job array
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
source scripts/packages.sh
source scripts/lib/bench-build.sh
source scripts/lib/figures.sh

files=20000
runs=3
against=""
tasks=4
array=1
usage="Usage: bash bench/many_files.sh [--files N] [--runs N] [--against REV] [--tasks N] [--no-array]"
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --against) against="$2"; shift 2 ;;
        --tasks) tasks="$2"; shift 2 ;;
        --no-array) array=0; shift ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh "${BENCH_PACKAGES[@]}"
build_in_bench tolvex-repair tolvex-measure
repair="$bench_build/src/cli/tolvex-repair"
measure="$bench_build/bench/tolvex-measure"

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-many-XXXXXX")
cluster="$work/cluster"
cleanup() {
    if [ -n "${SLURM_CONF:-}" ]; then
        stop_cluster
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

declare -A programs
names=("this tree")
programs["this tree"]=$repair
if [ -n "$against" ]; then
    # The other revision's sources as they were committed, built as this tree is.
    mkdir "$work/against-src"
    git archive "$against" | tar -x -C "$work/against-src"
    cmake -S "$work/against-src" -B "$work/against-build" -DCMAKE_BUILD_TYPE=Release \
          -DTOLVEX_BUILD_UI=OFF -DTOLVEX_BUILD_TESTS=OFF >/dev/null
    cmake --build "$work/against-build" -j"$(nproc)" --target tolvex-repair >/dev/null
    names+=("$against")
    programs[$against]="$work/against-build/src/cli/tolvex-repair"
fi

mkdir "$work/files"
for ((i = 0; i < files; ++i)); do
    cp examples/Day1.csv "$work/files/day$i.csv"
done
inputs=()
for ((i = 0; i < files; ++i)); do
    inputs+=("day$i.csv")
done

# Every program on the same files in each round, their copies removed before each run: each
# writes and syncs all of them. The file names are arguments, which every revision takes.
declare -A times
once() {  # NAME
    rm -f "$work"/files/*.repaired.csv
    sync
    local seconds
    seconds=$(cd "$work/files" && "$measure" --runs 1 -- "${programs[$1]}" "${inputs[@]}" --quiet |
              awk '{ print $2 }')
    times[$1]+="$seconds "
}
# The median of a program's times.
median_of() { median ${times[$1]}; }
for ((round = 1; round <= runs; round++)); do
    for name in "${names[@]}"; do
        once "$name"
    done
done
echo "$files small files ($(stat -c %s examples/Day1.csv) bytes each), $runs rounds, on $(nproc) cores; median:"
for name in "${names[@]}"; do
    m=$(median_of "$name")
    printf '  %-22s %8.3f s  %8.0f files/s  (%s)\n' "$name" "$m" \
        "$(awk -v n="$files" -v t="$m" 'BEGIN { print n / t }')" "${times[$name]% }"
done
if [ -n "$against" ]; then
    echo "  files per second, this tree / $against: $(awk -v a="$(median_of "$against")" \
        -v b="$(median_of "this tree")" 'BEGIN { printf "%.2f", a / b }')"
fi

if [ "$array" = 0 ]; then
    exit 0
fi
source tests/slurm/cluster.sh
if ! start_cluster; then
    echo "The job array: skipped, Slurm cannot start here: $cluster_problem"
    exit 0
fi
cd "$work"
ls files | sed -n '/\.repaired\.csv$/!s|^|files/|p' | sort >list
rm -f files/*.repaired.csv
sync
start=$(date +%s.%N)
"$repair" --files-from list --report single.csv --quiet
single=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
rm -f files/*.repaired.csv
sync
start=$(date +%s.%N)
job=$(sbatch --parsable --array=1-"$tasks" --output="$work/task-%a.out" \
    "$top/contrib/slurm/repair-archive.sbatch" --program "$repair" list reports --quiet)
array_done() {
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]
}
wait_for 3600 array_done
"$repair" --merge-reports reports/*.csv --files-from list --report merged.csv
arrayed=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
same="the same report"
cmp -s single.csv merged.csv || same="A DIFFERENT REPORT"
echo "The job array of $tasks tasks on one node against one run, the same $files files:"
printf '  one run                %8.3f s\n' "$single"
printf '  array, merged          %8.3f s  (submitted to merged, %s)\n' "$arrayed" "$same"
echo "  array / one run: $(awk -v a="$arrayed" -v b="$single" 'BEGIN { printf "%.2f", a / b }')"
