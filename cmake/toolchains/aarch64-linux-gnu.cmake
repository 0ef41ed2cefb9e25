# Cross-building for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, to check by hand that
# the engine gives the same bytes there as on x86-64. The programs are linked statically, so that
# qemu-aarch64 runs them without an ARM root file system:
#
#   cmake -S . -B build/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DCMAKE_BUILD_TYPE=Release -DTOLVEX_BUILD_UI=OFF -DTOLVEX_BUILD_TESTS=OFF \
#         -DTOLVEX_BUILD_BENCH=ON
#   cmake --build build/aarch64 --target tolvex-repair tolvex-generate
#   qemu-aarch64 build/aarch64/src/cli/tolvex-repair examples/Day1.csv -o Day1.arm.csv
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
