#!/usr/bin/env bash
# Checks what a screen reader is told of the desktop window (tests/ui/accessibility_check.py):
# TolvexRecover on a virtual X display with a window manager, in a D-Bus session with the
# accessibility bus on, as a desktop with a screen reader runs it. Builds the program and
# installs what is missing first. Prints one line per check and "N passed, N failed".
#
#   bash scripts/test-accessibility.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
    source scripts/packages.sh
    bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${ACCESSIBILITY_PACKAGES[@]}"
    cmake --preset release >/dev/null
    cmake --build --preset release --target TolvexRecover -j"$(nproc)" >/dev/null
    # A display of its own (-a takes the first free one), and a session bus of its own.
    exec xvfb-run -a -s "-screen 0 1366x768x24" \
        dbus-run-session -- bash ${TRACE:+-x} "$0" --on-display
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-accessibility-XXXXXX")
bus=
wm=
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$bus" ] && kill "$bus" 2>/dev/null; rm -rf "$work"' EXIT
cp examples/Day1.csv "$work/"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb

# The accessibility bus, turned on as a screen reader turns it on: programs that start then
# put their windows on it.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=$!
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null 2>&1 && break
    sleep 0.1
done
openbox --sm-disable 2>/dev/null &
wm=$!
sleep 1

/usr/bin/python3 tests/ui/accessibility_check.py "$PWD/build/release/src/app/TolvexRecover" "$work"
