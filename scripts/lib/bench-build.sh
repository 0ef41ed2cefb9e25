# Sourced by the benchmarks and by the scripts that need generated data files: the benchmarks'
# build for this machine (preset bench), and the data generator in it.
bench_build=$PWD/build/bench

# TARGET...: builds these targets of the benchmarks' build.
build_in_bench() {
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j"$(nproc)" --target "$@" >/dev/null
}
# Builds the data generator (bench/generate.cpp) and names it in $generate.
build_generator() {
    build_in_bench tolvex-generate
    generate=$bench_build/bench/tolvex-generate
}
