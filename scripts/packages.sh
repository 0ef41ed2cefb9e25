# The Debian packages each job needs; sourced by the other scripts.
BUILD_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
                qt6-base-dev libgl-dev fonts-dejavu-core)
# Only for the fuzz targets (fuzz/run.sh, CI): clang with libFuzzer and the sanitizer runtimes.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# Only for the whole-file benchmark (bench/run.sh): the build tools, Google Benchmark and awk.
BENCH_PACKAGES=(cmake g++ make libbenchmark-dev libcli11-dev mawk)
# Only for the builds for other systems (scripts/test-cross.sh, CI): MinGW-w64 for Windows with
# Wine to run it (with Wine's fonts, and a virtual X display for the window's tests), the 64-bit
# ARM cross compiler with qemu, and GoogleTest's sources to build the tests with each.
CROSS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 fonts-wine xvfb xauth g++-aarch64-linux-gnu
                qemu-user googletest)
