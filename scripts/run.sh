#!/usr/bin/env bash
# Installs what is missing, builds, and repairs the bundled sample data file.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null

output="${TMPDIR:-/tmp}/Day1.repaired.csv"
./build/release/src/cli/tolvex-repair examples/Day1.csv -o "$output" --force
