# Sourced by the scripts that need data files of any size: builds the data generator
# (bench/generate.cpp) for this machine, in the benchmarks' build (preset bench), and names it
# in $generate.
build_generator() {
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target tolvex-generate -j"$(nproc)" >/dev/null
    generate=$PWD/build/bench/bench/tolvex-generate
}
