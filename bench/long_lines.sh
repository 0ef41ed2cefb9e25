# Sourced by bench/run.sh: the peak memory of tolvex-repair on the endless lines a damaged disk
# leaves (a zero-filled tail in a sparse file, rows whose line ends were lost, a number, lone
# CRs, NULs and 0x1A bytes by the hundred megabytes), each file beside a short one that must
# repair to the very same bytes, which is checked. Uses $repair, $measure, $work and $said
# (where what the repairs say goes).

# COUNT times the byte BYTE (as tr writes it: '\r', '\032') on standard output.
fill() {
    head -c "$2" /dev/zero | tr '\0' "$1"
}

# NAME LONG SHORT: measures the repair of LONG and compares its copy with SHORT's. The file is
# read once first, so that the repair finds it in the page cache as dd does after it: the first
# read of a file (the zeros of a sparse one too) costs what the system makes it cost.
check_long_line() {
    local name=$1 long=$2 short=$3 dir
    dir=$(dirname "$long")
    cat "$long" >/dev/null
    set -- $("$measure" --runs 1 -- "$repair" "$long" -o "$dir/long.out" --force --quiet \
        2>"$said")
    local seconds=$2 peak_kb=$8
    set -- $("$measure" --runs 1 -- dd if="$long" of=/dev/null bs=256K status=none)
    local dd_seconds=$2
    "$repair" "$short" -o "$dir/short.out" --force --quiet 2>"$said"
    local bytes="the same bytes as the short file"
    if ! cmp -s "$dir/long.out" "$dir/short.out"; then
        bytes="NOT THE BYTES OF THE SHORT FILE"
        long_lines_failed=1
    fi
    printf '  %-32s %8s  in %6.2f s (dd reads it in %.2f s); %s\n' "$name" \
        "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f MB", k / 1024 }')" "$seconds" "$dd_seconds" \
        "$bytes"
    rm -f "$long" "$short" "$dir/long.out" "$dir/short.out"
}

# DATA: a generated data file, whose header and first rows the files are made of.
measure_long_lines() {
    local data=$1 dir="$work/long"
    mkdir -p "$dir"
    local header row
    header=$(head -n 13 "$data")  # through the heading line
    row=$(sed -n 14p "$data" | tr -d '\r')
    long_lines_failed=0
    echo "Peak resident memory on endless lines (target: at most 32 MB each):"

    for gib in 2 5; do
        head -n 33 "$data" >"$dir/sparse.csv"
        truncate -s "${gib}G" "$dir/sparse.csv"  # a hole: zeros to the end, no line end
        { head -n 33 "$data"; printf '\0'; } >"$dir/short.csv"
        check_long_line "$gib GiB sparse: rows, then zeros" "$dir/sparse.csv" "$dir/short.csv"
    done

    # Rows whose line ends were lost: one line of 300 MB. Its repair reads the first row's
    # numbers and the two flags after them.
    {
        printf '%s\r\n' "$header"
        (set +o pipefail; yes "$row, " | tr -d '\n' | head -c 300M)
        printf '\r\n%s\r\n' "$row"
    } >"$dir/glued.csv"
    printf '%s\r\n%s, %s, %s\r\n%s\r\n' "$header" "$row" "$row" "$row" "$row" >"$dir/short.csv"
    check_long_line "a data line of 300 MB" "$dir/glued.csv" "$dir/short.csv"

    # 0.5, a hundred million zeros and a 1: as a double, 0.5.
    local tail=", 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, T, F"
    {
        printf '%s\r\n0000001.000, 1.0, 0.5' "$header"
        fill '0' 100M
        printf '1%s\r\n%s\r\n' "$tail" "$row"
    } >"$dir/number.csv"
    printf '%s\r\n0000001.000, 1.0, 0.5%s\r\n%s\r\n' "$header" "$tail" "$row" >"$dir/short.csv"
    check_long_line "a number of 100 MB" "$dir/number.csv" "$dir/short.csv"

    # Lone CRs end no line and are dropped from it.
    { printf '%s\r\n0000001.0' "$header"; fill '\r' 100M; printf '5, 1.0, 2.0\r\n%s\r\n' "$row"; } \
        >"$dir/crs.csv"
    printf '%s\r\n0000001.05, 1.0, 2.0\r\n%s\r\n' "$header" "$row" >"$dir/short.csv"
    check_long_line "100 MB of lone CRs in a row" "$dir/crs.csv" "$dir/short.csv"

    # NULs between two numbers are passed over as one byte would be.
    { printf '%s\r\n0000001.000, 1.0,' "$header"; fill '\0' 100M; printf ' 2.0\r\n%s\r\n' "$row"; } \
        >"$dir/nuls.csv"
    printf '%s\r\n0000001.000, 1.0,\0 2.0\r\n%s\r\n' "$header" "$row" >"$dir/short.csv"
    check_long_line "100 MB of NULs in a row" "$dir/nuls.csv" "$dir/short.csv"

    # A 0x1A ends a row's text; the rest of its line is passed over.
    {
        printf '%s\r\n%s\r\n0000002.000, 1.0' "$header" "$row"
        fill '\032' 100M
        printf '\n%s\r\n' "$row"
    } >"$dir/ends.csv"
    printf '%s\r\n%s\r\n0000002.000, 1.0\032\n%s\r\n' "$header" "$row" "$row" >"$dir/short.csv"
    check_long_line "100 MB of 0x1A after a row" "$dir/ends.csv" "$dir/short.csv"

    rm -rf "$dir"
    if [ "$long_lines_failed" = 1 ]; then
        echo "Some copy of an endless line differs from its short file's." >&2
        return 1
    fi
}
