#!/usr/bin/env bash
# The window's benchmark: builds what it needs, then times a repair of a generated file through
# the window's command (offscreen, the dialogs answered by the benchmark) against tolvex-repair.
#
#   bash bench/ui/run.sh [--rows N] [--runs N]   (defaults: 1000000 rows, 5 runs of each)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

cmake --preset bench-ui >/dev/null
cmake --build --preset bench-ui -j"$(nproc)" --target tolvex-bench-ui >/dev/null
build/bench-ui/bench/ui/tolvex-bench-ui "$@"
