#!/usr/bin/env bash
# Runs a Windows test program that opens windows: under Wine, in a Wine folder prepared for
# them (scripts/wine-prefix.sh), on a virtual X display of its own (Xvfb).
#
#   on_screen.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
prefix=$1
shift
bash "$(dirname "$0")/../../scripts/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$@"
