#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 60) on its seed corpus,
# at most two at a time. Usage: bash fuzz/run.sh [SECONDS] [TARGET...]
# New inputs the fuzzer finds go to build/fuzz/corpus/TARGET (the seeds under fuzz/corpus are
# only read); a crash, leak, timeout or broken rule is saved under build/fuzz/findings and
# makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build=build/fuzz

source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for program in "$build"/fuzz/fuzz_*; do
        [ -x "$program" ] && targets+=("$(basename "$program")")
    done
fi
mkdir -p "$build/findings" "$build/logs"

run_one() {
    local target="$1"
    mkdir -p "$build/corpus/$target"
    # -timeout: one input running this long is a hang; -rss_limit_mb: one growing past this
    # is runaway memory. Both count as findings.
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=25 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$build/corpus/$target" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

failed=0
report() {
    local target="$1" status="$2" log="$build/logs/$1.log"
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} runs in ${seconds} s, no finding"
    else
        echo "$target: FINDING after ${runs:-?} runs (exit $status); see $log" >&2
        grep -E "^(==[0-9]+==ERROR|SUMMARY|.*rule broken|.*runtime error)" "$log" | head -5 >&2 || true
        failed=1
    fi
}

# Two at a time: the machines have two cores.
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    pids=()
    for target in "${targets[@]:i:2}"; do
        run_one "$target" &
        pids+=("$!")
    done
    for j in "${!pids[@]}"; do
        status=0
        wait "${pids[$j]}" || status=$?
        report "${targets[$((i + j))]}" "$status"
    done
done
exit "$failed"
