#!/usr/bin/env bash
# Repairs the same files with the Linux x86-64, Windows (under Wine) and 64-bit ARM (under
# qemu) builds of tolvex-repair and fails on any byte that differs among the three: every
# example and fuzz seed (each also as the data rows of a small file), and 2,000 generated data
# files of varied size. The cross builds must have been made (scripts/test-cross.sh).
#
#   bash scripts/compare-builds.sh [--files N]
set -euo pipefail
cd "$(dirname "$0")/.."
generated=2000
[ "${1:-}" = "--files" ] && generated="$2"

source scripts/lib/bench-build.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target tolvex-repair >/dev/null
build_generator

declare -A programs=(
    [linux-x86_64]="$PWD/build/release/src/cli/tolvex-repair"
    [windows]="$PWD/build/windows/src/cli/tolvex-repair.exe"
    [linux-aarch64]="$PWD/build/aarch64/src/cli/tolvex-repair"
)
declare -A runners=(
    [linux-x86_64]=""
    [windows]="$PWD/scripts/run-under-wine.sh $PWD/build/windows/wine-prefix"
    [linux-aarch64]="qemu-aarch64"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"

# Inputs in one folder, each under a name of its own.
header=$'Title\r\ninfo\r\nc1\r\nc2\r\nc3\r\n1, 2.5, 3\r\n\r\nTime, Ia, Va\r\n'
count=0
for file in examples/*.csv fuzz/corpus/*/*; do
    count=$((count + 1))
    cp "$file" "$work/in/seed$count.csv"
    { printf '%s' "$header"; cat "$file"; } >"$work/in/rows$count.csv"
done
for seed in $(seq 1 "$generated"); do
    "$generate" --rows $((20 + seed * 37 % 400)) --seed "$seed" \
        -o "$work/in/gen$seed.csv"
done
inputs=$(cd "$work/in" && ls)
echo "Comparing $(echo "$inputs" | wc -l) files across three builds"

for build in "${!programs[@]}"; do
    out="$work/out-$build"
    mkdir "$out"
    # In chunks, to keep each command line far below Windows' limit; --keep-partial, so that
    # the rows before an error are compared too, and --repair-anyway, so that a seed that is no
    # data file is repaired and compared all the same.
    (cd "$work/in" && echo "$inputs" | xargs -n 400 ${runners[$build]} "${programs[$build]}" \
        --out-dir "$out" --keep-partial --repair-anyway --quiet --jobs 1 \
        2>>"$work/messages-$build" || true)
    # Windows writes its messages with CR LF line ends; a copy is named by its build's folder.
    tr -d '\r' <"$work/messages-$build" | sed "s|$out/|OUT/|g" | sort >"$work/sorted-$build"
done

status=0
for build in windows linux-aarch64; do
    if ! diff -r "$work/out-linux-x86_64" "$work/out-$build" >"$work/diff-$build"; then
        echo "The $build build writes other bytes than linux-x86_64:"
        head -n 20 "$work/diff-$build"
        status=1
    fi
    if ! diff "$work/sorted-linux-x86_64" "$work/sorted-$build"; then
        echo "The $build build reports other results than linux-x86_64."
        status=1
    fi
done
copies=$(ls "$work/out-linux-x86_64" | wc -l)
[ "$status" -eq 0 ] && echo "All three builds wrote the same $copies copies, byte for byte."
exit "$status"
