#!/usr/bin/env bash
# Builds the engine and tolvex-repair for Windows x86-64 (MinGW-w64) and for 64-bit ARM Linux,
# runs their tests under Wine and qemu, and checks that all three builds write the same bytes.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"

for preset in windows aarch64; do
    start=$(date +%s)
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)"
    ctest --preset "$preset" -j"$(nproc)"
    echo "$preset: built and tested in $(( $(date +%s) - start )) s"
done
bash scripts/compare-builds.sh
