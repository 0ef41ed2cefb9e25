#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${DISK_TEST_PACKAGES[@]}" \
    "${LOCALE_TEST_PACKAGES[@]}" "${SLURM_TEST_PACKAGES[@]}"

cmake --preset release
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
