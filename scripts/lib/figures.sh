# Sourced by the benchmarks: the figures a series of timings is told by.

# VALUE...: "median min max" of the numbers; the median of an even count is the mean of the two
# middle ones.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
# VALUE...: the median of the numbers.
median() {
    local figures
    read -ra figures <<<"$(spread "$@")"
    echo "${figures[0]}"
}
