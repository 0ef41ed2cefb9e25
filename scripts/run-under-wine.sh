#!/usr/bin/env bash
# Runs a Windows program under Wine in the given Wine folder (WINEPREFIX), for the tests and
# scripts that start many short programs one after another or side by side.
#
# Debian's wineserver keeps no server waiting once the last program has ended, so under a test
# runner it stops and starts again many times a run; a program that starts while the server is
# on its way out dies with "wine client error:0: recvmsg: Connection reset by peer". And the
# program that starts the server hands it, and Wine's own processes, its output: a test runner
# then waits on that program until the server ends. So the server is started here, once, apart
# from any program's output, and kept for a minute after the last program; Wine's own processes
# are started with it.
#
#   run-under-wine.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEDEBUG=-all
source "$(dirname "$0")/lib/wine-x.sh"

start_lasting_server() {
    if [ ! -e "$prefix/system.reg" ]; then
        "$wine" wineboot --init
        "$wineserver" -w
    fi
    "$wineserver" -p60
    "$wine" wineboot
}

mkdir -p "$(dirname "$prefix")"
# One caller starts the server; the others wait for it. Neither the server nor Wine's processes
# may keep the lock (descriptor 9) open.
exec 9>"$prefix.lock"
flock 9
if ! "$wineserver" -k0 2>/dev/null; then
    start_lasting_server </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-
exec "$wine" "$@"
