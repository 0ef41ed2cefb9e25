#!/usr/bin/env bash
# The Slurm job array of contrib/slurm, for real: a one-node cluster of its own (cluster.sh)
# runs the array over a few hundred data files, one task requeued and another cancelled in the
# middle of their runs (and then run again), and every copy and the merged report must be what
# one run on one machine gives. Where Slurm cannot start, the test is skipped saying why.
#
#   bash tests/slurm/job_array_test.sh PROGRAM SYSCALL_FAULTS SBATCH_SCRIPT EXAMPLES
set -euo pipefail
program=$1
faults=$2
sbatch_script=$3
examples=$4
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-slurm-XXXXXX")
cluster="$work/cluster"
source "$here/cluster.sh"
trap 'stop_cluster; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT
if ! start_cluster; then
    echo "SKIPPED: Slurm cannot start here: $cluster_problem"
    exit 77
fi
cd "$work"

fail() {
    echo "FAILED: $*" >&2
    for log in log/*.out; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; } >&2
    done
    exit 1
}

# A few hundred files in three folders, every fourth damaged as the sample is, one translated.
mkdir -p data/a data/b data/c log
good=$(head -n 8 "$examples/Day1.csv"; sed -n 9,20p "$examples/Day1.csv")
for i in $(seq 1 300); do
    folder=data/$(printf 'abc' | cut -c $((i % 3 + 1)))
    if [ "$i" -eq 150 ]; then
        printf 'Translated run\r\n' >"$folder/day$i.csv"
    elif [ $((i % 4)) -eq 0 ]; then
        cp "$examples/Day1.csv" "$folder/day$i.csv"
    else
        printf '%s\n' "$good" >"$folder/day$i.csv"
    fi
done
find data -name '*.csv' | sort >list

# One machine, one run.
set +e
"$program" --files-from list --out-dir single --report single.csv --quiet
status=$?
set -e
[ "$status" -eq 3 ] || fail "the single run ended with $status, not 3 (the translated file)"

# The array's tasks, slowed down (each copy waits 40 ms before it gets its name) so that they
# can be stopped in the middle.
cat >slow-repair <<SCRIPT
#!/bin/bash
export LD_PRELOAD=$faults TOLVEX_TEST_SLOW=linkat:40
export ASAN_OPTIONS="\${ASAN_OPTIONS:-}:verify_asan_link_order=0"
exec $program "\$@"
SCRIPT
chmod +x slow-repair
tasks=4
job=$(sbatch --parsable --array=1-$tasks --output="$work/log/%A_%a.out" "$sbatch_script" \
    --program "$work/slow-repair" list reports --out-dir array --jobs 2)

# The copies task K makes: files K, K+4... of the list.
copies_of() {
    awk -v k="$1" -v n="$tasks" '(NR - 1) % n == k - 1' list | while read -r name; do
        base=$(basename "$name" .csv)
        [ -f "array/$base.repaired.csv" ] && echo "$base"
    done | wc -l
}
at_least() {
    [ "$(copies_of "$1")" -ge "$2" ]
}
state_of() {
    scontrol show job "${job}_$1" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p'
}
restarts_of() {
    scontrol show job "${job}_$1" 2>/dev/null | sed -n 's/.*Restarts=\([0-9]*\).*/\1/p'
}
cancelled() {
    [ "$(state_of 3)" = "CANCELLED" ]
}
all_done() {
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]
}

started=$SECONDS
wait_for 120 at_least 2 10 || fail "task 2 made no copies"
echo "task 2 requeued after $((SECONDS - started)) s"
scontrol requeue "${job}_2"
wait_for 120 at_least 3 10 || fail "task 3 made no copies"
scancel "${job}_3"
wait_for 60 cancelled || fail "task 3 was not cancelled: $(state_of 3)"
[ "$(copies_of 3)" -lt 75 ] || fail "task 3 ended before it was cancelled"
echo "task 3 cancelled after $((SECONDS - started)) s"
scontrol requeue "${job}_3"
wait_for 600 all_done || fail "the array did not end: $(squeue -h -j "$job")"
echo "the array ended after $((SECONDS - started)) s"

for k in $(seq 1 $tasks); do
    [ "$(state_of "$k")" = "COMPLETED" ] || fail "task $k ended $(state_of "$k")"
done
[ "$(restarts_of 2)" -ge 1 ] && [ "$(restarts_of 3)" -ge 1 ] ||
    fail "tasks 2 and 3 were not run again"
grep -q "skipped " log/"${job}"_3.out || fail "task 3 did not take up where it ended"

"$program" --merge-reports reports/*.csv --files-from list --report merged.csv
cmp single.csv merged.csv || fail "the merged report differs from the single run's"
[ "$(ls single | wc -l)" -eq "$(ls array | wc -l)" ] || fail "the array made other copies"
for copy in single/*; do
    cmp "$copy" "array/$(basename "$copy")" || fail "$(basename "$copy") differs"
done
echo "PASSED: $tasks tasks, one requeued and one cancelled and run again, made the copies and" \
     "the report of one run ($(ls array | wc -l) copies, $(($(wc -l <merged.csv) - 1)) records)"
