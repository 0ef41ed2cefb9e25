#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop window; without a display, repairs
# the bundled sample data file from the command line instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/release/src/app/TolvexRecover
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): repairing the sample with tolvex-repair."
output="${TMPDIR:-/tmp}/Day1.repaired.csv"
./build/release/src/cli/tolvex-repair examples/Day1.csv -o "$output" --force
