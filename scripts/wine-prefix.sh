#!/usr/bin/env bash
# Prepares a Wine folder (WINEPREFIX) for showing the Windows window, once: Wine's own fonts
# (Tahoma, MS Sans Serif) in its Fonts folder, without which every font falls back to a Linux
# one; and top-level windows left unmanaged, which on an X display without a window manager
# close at once and take the keyboard (managed, each dialog takes seconds to close and the
# keyboard stays on the root window). Safe to run from several processes at once.
#
#   bash scripts/wine-prefix.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
source "$(dirname "$0")/lib/wine-x.sh"
export WINEPREFIX=$prefix WINEDEBUG=-all
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
[ -e "$prefix/.ready-for-windows" ] && exit 0
# No display is needed to make it, and none is opened.
DISPLAY= "$wine" wineboot -i >/dev/null 2>&1
mkdir -p "$prefix/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
DISPLAY= "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
"$wineserver" -w
touch "$prefix/.ready-for-windows"
