#!/usr/bin/env bash
# Runs a Windows test program that opens windows: under Wine, in a Wine folder prepared for
# them (scripts/wine-prefix.sh), on a virtual X display of its own (Xvfb). Wine's own processes
# stay bound to the display they started on, so none is left running from one test to the next
# (ctest runs these tests one at a time: they share the Wine folder).
#
#   on_screen.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
prefix=$1
shift
bash "$(dirname "$0")/../../scripts/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
source "$(dirname "$0")/../../scripts/lib/wine-x.sh"
"$wineserver" -k 2>/dev/null || true
status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '"$@"; status=$?; "'"$wineserver"'" -k; exit $status' \
    sh "$wine" "$@" || status=$?
exit "$status"
