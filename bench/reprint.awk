# What a user would otherwise script: re-print the thirteen fields of every data row in the
# repaired widths (with awk's own double rounding). The yardstick for tolvex-repair's speed.
BEGIN { FS = ", *" }
NF >= 13 && index($1, ".") >= 8 {
    a4 = $6 * $4; if (a4 < 0) a4 = 0
    b4 = $2 * $8; if (b4 < 0) b4 = 0
    printf "%7.4f, %4.3f, %2.4f, %4.4f, %3.1f, %4.3f, %2.4f, %4.4f, %3.1f, %2.2f, %2.2f, %s, %s\r\n",
        $1, $6, $3, $4, a4, $2, $7, $8, b4, $10, $11, $12, $13
    next
}
{ print }
