#!/usr/bin/env bash
# Installs what is missing, builds, and makes what users install, in build/packages/:
#   tolvex-recover_VERSION_amd64.deb           the Debian package (Debian 12, amd64)
#   TolvexRecover-VERSION-setup.exe            the Windows installer
#   TolvexRecover-VERSION-windows-x86_64.zip   the Windows programs, to run from a folder
# VERSION is the project's (project() in CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

# The Debian package, from a build of its own: hardened as Debian builds its packages.
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)"
rm -rf build/package/packages
(cd build/package && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)

# The installer and the zip, from the Windows build that scripts/test-cross.sh tests.
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target windows-packages

rm -rf build/packages
mkdir -p build/packages
cp "build/package/packages/tolvex-recover_${version}_amd64.deb" \
    "build/windows/packages/TolvexRecover-${version}-setup.exe" \
    "build/windows/packages/TolvexRecover-${version}-windows-x86_64.zip" build/packages/
ls -l build/packages
