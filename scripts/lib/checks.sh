# Sourced by the scripts that run a list of checks. check runs one, skip passes one over, and
# checks_end prints "N passed, N failed" (and ", N skipped") and fails when any check did. Uses
# $work, the script's temporary folder, for what a check prints.
passed=0
failed=0
skipped=0

# NAME COMMAND...: the command's success is the check's. What it printed is shown only when it
# fails, and then after_failed_check runs where the script defines one (to keep the screen, say).
# A check that takes 10 s or more says how long.
check() {
    local name=$1 began=$SECONDS log=$work/check.log
    shift
    if "$@" >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "ok: $name"
    else
        failed=$((failed + 1))
        echo "FAILED: $name"
        sed 's/^/    /' "$log" | head -n 40
        if declare -F after_failed_check >/dev/null; then
            after_failed_check
        fi
    fi
    [ $((SECONDS - began)) -lt 10 ] || echo "    (that took $((SECONDS - began)) s)"
}
# NAME: a check that cannot run here, and why.
skip() {
    skipped=$((skipped + 1))
    echo "skipped: $1"
}
checks_end() {
    local summary="$passed passed, $failed failed"
    [ "$skipped" -gt 0 ] && summary="$summary, $skipped skipped"
    echo "$summary"
    [ "$failed" -eq 0 ]
}
