#!/usr/bin/env bash
# The window's benchmark: builds what it needs, then times a repair of a generated file through
# the window's command (offscreen, the dialogs answered by the benchmark) against tolvex-repair.
#
#   bash bench/ui/run.sh [--rows N] [--runs N]   (defaults: 1000000 rows, 5 runs of each)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

build=build/bench-ui
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEX_BUILD_BENCH=ON -DTOLVEX_BUILD_UI=ON \
      -DTOLVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tolvex-bench-ui >/dev/null
"$build/bench/ui/tolvex-bench-ui" "$@"
