#!/usr/bin/env bash
# Makes the three packages (scripts/package.sh) and tries each as a user would: the Debian
# package installed on this machine with apt-get, run and removed again; the Windows installer
# run silently under Wine for all users and for one user, its programs run, its registry entries
# read and its uninstaller run; the zip's programs run from a folder. Checks too that the icons
# are the renders of their SVG. Installs what is missing first; needs root (apt-get). Ends with
# "N passed, N failed" and fails when any check did.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}" \
    "${ICON_PACKAGES[@]}" || exit 1
source scripts/lib/wine-x.sh
source scripts/lib/checks.sh
bash scripts/package.sh || exit 1

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
deb="$PWD/build/packages/tolvex-recover_${version}_amd64.deb"
setup="$PWD/build/packages/TolvexRecover-${version}-setup.exe"
zip="$PWD/build/packages/TolvexRecover-${version}-windows-x86_64.zip"
# The Windows programs the installer and the zip carry, from the build's one list of them.
mapfile -t programs <build/windows/packaging/windows/programs.txt
window_program=TolvexRecover.exe
sample="$PWD/examples/Day1.csv"
expected="$PWD/examples/Day1.repaired.csv"

# What the checks print goes to the log, shown on a failure; timings go to the terminal.
exec 3>&1
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-packages-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A command that must print exactly the expected text.
prints() {
    local want=$1 got
    shift
    got=$("$@") || return 1
    [ "$got" = "$want" ] || { echo "got: $got"; echo "want: $want"; return 1; }
}

# --- The icons --------------------------------------------------------------------------------

icons_are_renders() {
    bash scripts/render-icons.sh "$work/icons" >/dev/null || return 1
    local size differing
    for size in 16 32 48 64 128 256; do
        # Pixels, not bytes: another release of the renderer may encode the same picture
        # otherwise, and may shade an edge by a step or two.
        differing=$(compare -metric AE -fuzz 2% "assets/icons/tolvex-recover-$size.png" \
            "$work/icons/icons/tolvex-recover-$size.png" null: 2>&1)
        [ "$differing" = 0 ] || { echo "$size px: $differing pixels differ"; return 1; }
    done
}
windows_icon_holds_the_renders() {
    # 32 px first: that is the image a program's icon shows where nothing asks for a size.
    prints "$(printf -- '--icon --index=%s --width=%s --height=%s --bit-depth=32 --palette-size=0\n' \
        1 32 32 2 16 16 3 48 48 4 256 256)" icotool --list assets/tolvex-recover.ico || return 1
    mkdir -p "$work/ico" && icotool --extract --output="$work/ico" assets/tolvex-recover.ico ||
        return 1
    local file size
    for file in "$work"/ico/*.png; do
        size=$(identify -format %w "$file")
        [ "$(compare -metric AE "$file" "assets/icons/tolvex-recover-$size.png" null: 2>&1)" = 0 ] ||
            { echo "the $size px image differs from assets/icons/tolvex-recover-$size.png"; return 1; }
    done
}
echo "== The icons"
check "the PNGs are the SVG's renders" icons_are_renders
check "the Windows icon holds 32, 16, 48 and 256 px at 32 bits, the renders" \
    windows_icon_holds_the_renders
check "the menu entry is valid" desktop-file-validate assets/tolvex-recover.desktop

# --- The Debian package -----------------------------------------------------------------------

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"; }
package_is_installed() {
    dpkg-query -W -f='${Status}' tolvex-recover 2>/dev/null | grep -q "install ok installed"
}
installed_window_starts() {
    # The About box waits for the user: still running after five seconds is a start. Under a
    # real X server, so that the window needs Qt's platform plugins like on a desktop.
    local status=0
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
        xvfb-run -a timeout 5 /usr/bin/TolvexRecover || status=$?
    [ "$status" = 124 ] || { echo "TolvexRecover ended with status $status"; return 1; }
}
nothing_of_the_package_is_left() {
    local path left=0
    package_is_installed && { echo "still installed"; return 1; }
    while IFS= read -r path; do
        # A folder that other packages share stays, and is theirs.
        if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
            echo "left behind: $path"
            left=1
        fi
    done <"$work/deb-files"
    return "$left"
}

echo "== The Debian package"
# Warnings and notes are printed for the reader; only errors fail.
lintian -I --fail-on error "$deb" >"$work/lintian" 2>&1
lintian_status=$?
grep -v 'not recommended' "$work/lintian" | sed 's/^/        lintian: /'
check "lintian finds no error" test "$lintian_status" = 0
# A run that stopped half way may have left it installed.
package_is_installed && apt_get remove tolvex-recover >/dev/null
check "apt-get installs it" apt_get install "$deb"
dpkg -L tolvex-recover >"$work/deb-files" 2>/dev/null
check "it holds both programs, the menu entry, the icons and both manual pages" \
    test -x /usr/bin/TolvexRecover -a -x /usr/bin/tolvex-repair \
    -a -e /usr/share/applications/tolvex-recover.desktop \
    -a -e /usr/share/icons/hicolor/16x16/apps/tolvex-recover.png \
    -a -e /usr/share/icons/hicolor/256x256/apps/tolvex-recover.png \
    -a -e /usr/share/icons/hicolor/scalable/apps/tolvex-recover.svg \
    -a -e /usr/share/doc/tolvex-recover/copyright
check "the installed tolvex-repair repairs the sample" \
    bash -c "/usr/bin/tolvex-repair '$sample' -o '$work/deb.csv' && cmp '$work/deb.csv' '$expected'"
check "the installed menu entry is valid" \
    desktop-file-validate /usr/share/applications/tolvex-recover.desktop
check "man finds tolvex-repair's page" \
    prints /usr/share/man/man1/tolvex-repair.1.gz man -w tolvex-repair
check "man finds TolvexRecover's page" \
    prints /usr/share/man/man1/TolvexRecover.1.gz man -w TolvexRecover
check "the installed window starts" installed_window_starts
check "apt-get removes it" apt_get remove tolvex-recover
check "nothing of it is left" nothing_of_the_package_is_left

# --- The Windows installer, under Wine --------------------------------------------------------

# A Wine folder of this check's own, new each run; no menu entries on this machine for the
# Start-menu shortcuts, and no dialogs offering to download Wine's .NET or browser.
export WINEPREFIX="$PWD/build/packages-wine" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
rm -rf "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w

product="Tolvex Data Recovery app"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\TolvexRecover'
progid_key='Software\Classes\TolvexRecover.DataFile'
# One value from the registry, "" being the key's default (reg query prints lines of the form
# "    NAME    TYPE    DATA", the default's NAME being "(Default)"). A key or value that is not
# there fails at once; a reg that failed for any other reason (Wine itself, starting its server
# on a loaded machine) is tried again, and what it said goes to the check's log.
registry_value() {
    local key=$1 name=$2 option=(/v "$2") output status attempt
    [ -z "$name" ] && name="(Default)" option=(/ve)
    for attempt in 1 2 3; do
        output=$("$wine" reg query "$key" "${option[@]}" 2>&1)
        status=$?
        output=${output//$'\r'/}
        if [ "$status" = 0 ]; then
            awk -v name="$name" 'index($0, "    " name "    ") == 1 {
                                     sub(/^    [^ ].*    REG_[A-Z_]+    /, ""); sub(/^    .*    REG_[A-Z_]+$/, "")
                                     print; found = 1 }
                                 END { exit !found }' <<<"$output" && return 0
        fi
        echo "reg query $key ${option[*]}: status $status: $output" >&2
        [[ $output == *"Unable to find"* ]] && return 1
        sleep 1
    done
    return 1
}
registry_key_is_missing() { ! "$wine" reg query "$1" >/dev/null 2>&1; }
# Paths between the two systems as Wine maps them, C: to the Wine folder's drive_c and Z: to
# the root, worked out here rather than by starting Wine for each.
unix_path() {
    local path=${1//\\//}
    case $path in
        [Cc]:/*) echo "$WINEPREFIX/drive_c/${path:3}" ;;
        [Zz]:/*) echo "/${path:3}" ;;
        *) echo "no Unix path for $1" >&2; return 1 ;;
    esac
}
windows_path() { winpath "$(realpath -m "$1")"; }
timed() {
    local start=$SECONDS
    "$@"
    local status=$?
    echo "        ($((SECONDS - start)) s)" >&3
    return "$status"
}
silently() { "$wine" "$@" && "$wineserver" -w; }

programs_are_installed() {
    local program
    for program in "${programs[@]}" uninstall.exe LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        [ -f "$installed/$program" ] || { echo "missing: $installed/$program"; return 1; }
    done
}
uninstall_entry_is_whole() {
    prints "$product" registry_value "$hive\\$uninstall_key" DisplayName &&
        prints "$version" registry_value "$hive\\$uninstall_key" DisplayVersion &&
        prints "Tolvex Instruments" registry_value "$hive\\$uninstall_key" Publisher &&
        prints "\"$windir\\uninstall.exe\" /$mode /S" \
            registry_value "$hive\\$uninstall_key" QuietUninstallString
}
program_repairs_the_sample() {
    "$wine" "$1" "$(windows_path "$sample")" -o "$(windows_path "$work/windows.csv")" --force &&
        cmp "$work/windows.csv" "$expected"
}
# A folder of Windows' own, by its environment variable.
windows_folder() {
    local folder
    folder=$("$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
    [[ $folder == [A-Z]:\\* ]] || { echo "Wine gives no folder for %$1%: $folder" >&2; return 1; }
    echo "$folder"
}
shortcut() {
    local programs_folder=ProgramData
    [ "$mode" = CurrentUser ] && programs_folder=APPDATA
    echo "$(unix_path "$(windows_folder "$programs_folder")")/Microsoft/Windows/Start Menu/Programs/$product.lnk"
}
shortcut_starts_the_window() {
    local link
    link=$(shortcut)
    [ -f "$link" ] || { echo "no shortcut $link"; return 1; }
    # A shell link holds its target's path, in the system's code page or in UTF-16.
    local texts
    texts=$(strings -a "$link"; strings -a -e l "$link")
    grep -qixF "$windir\\$window_program" <<<"$texts" ||
        { echo "the shortcut does not start $windir\\$window_program:"; echo "$texts"; return 1; }
}
csv_opens_with_the_window() {
    registry_value "$hive\\Software\\Classes\\.csv\\OpenWithProgids" TolvexRecover.DataFile \
        >/dev/null || { echo "not offered for .csv"; return 1; }
    prints "\"$windir\\$window_program\" \"%1\"" \
        registry_value "$hive\\$progid_key\\shell\\open\\command" ""
}
open_command_starts_the_window() {
    # The registered command as Explorer runs it, %1 being the data file; the window then
    # waits for the user: still running after ten seconds is a start.
    local command status=0
    command=$(registry_value "$hive\\$progid_key\\shell\\open\\command" "") || return 1
    command=${command//%1/$(windows_path "$sample")}
    eval "set -- $(printf '%s' "$command" | sed 's/\\/\\\\/g')"
    XDG_CONFIG_HOME="$work/config" xvfb-run -a timeout 10 "$wine" "$@" || status=$?
    "$wineserver" -k
    [ "$status" = 124 ] || { echo "$command ended with status $status"; return 1; }
}
nothing_is_left_in_windows() {
    local left=0
    [ -e "$installed" ] && { echo "left behind: $installed"; ls -la "$installed"; left=1; }
    [ -e "$(shortcut)" ] && { echo "left behind: $(shortcut)"; left=1; }
    registry_key_is_missing "$hive\\$uninstall_key" || { echo "left: $uninstall_key"; left=1; }
    registry_key_is_missing "$hive\\$progid_key" || { echo "left: $progid_key"; left=1; }
    registry_value "$hive\\Software\\Classes\\.csv\\OpenWithProgids" TolvexRecover.DataFile \
        >/dev/null && { echo "left: .csv\\OpenWithProgids\\TolvexRecover.DataFile"; left=1; }
    # The uninstaller ran from a copy in %TEMP%, which deleted itself; NSIS leaves the empty
    # folder it ran in (~nsuN.tmp), which holds nothing of ours.
    local temp
    temp=$(unix_path "$(windows_folder TEMP)")
    [ -d "$temp" ] && [ -n "$(find "$temp" -mindepth 1 -not -type d | head -n 1)" ] &&
        { echo "left in %TEMP%:"; find "$temp" -mindepth 1; left=1; }
    return "$left"
}

for mode in AllUsers CurrentUser; do
    echo "== The Windows installer, silent, /$mode"
    if [ "$mode" = AllUsers ]; then
        hive=HKLM
        windir="$(windows_folder ProgramW6432)\\$product"
    else
        hive=HKCU
        windir="$(windows_folder LOCALAPPDATA)\\Programs\\$product"
    fi
    installed=$(unix_path "$windir")
    check "setup.exe /S /$mode installs" timed silently "$setup" /S "/$mode"
    check "its files are in $windir" programs_are_installed
    check "its Uninstall entry names it, its version, maker and quiet uninstaller" \
        uninstall_entry_is_whole
    check "the installed tolvex-repair.exe repairs the sample" \
        program_repairs_the_sample "$windir\\tolvex-repair.exe"
    if [[ " ${programs[*]} " == *" $window_program "* ]]; then
        check "the Start-menu shortcut starts $window_program" shortcut_starts_the_window
        check ".csv files offer \"Open with\" $window_program \"%1\"" csv_opens_with_the_window
        check "the registered open command starts $window_program on the sample" \
            open_command_starts_the_window
    else
        skip "shortcut, \"Open with\" and open command: $window_program is not among the Windows programs yet"
    fi
    # Split as Windows splits a command line: the quoted path is one word. (Our own entry, read
    # back: nothing else reaches the eval.)
    quiet=$(registry_value "$hive\\$uninstall_key" QuietUninstallString)
    eval "set -- $(printf '%s' "$quiet" | sed 's/\\/\\\\/g')"
    check "its QuietUninstallString uninstalls it" timed silently "$@"
    check "nothing of it is left" nothing_is_left_in_windows
done

# --- The zip ----------------------------------------------------------------------------------

zip_holds_the_programs_and_texts() {
    local want have
    want=$(printf "TolvexRecover-$version-windows-x86_64/%s\n" "${programs[@]}" README.txt \
        LICENSE.txt THIRD-PARTY-NOTICES.txt | sort)
    have=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
    [ "$have" = "$want" ] || { echo "holds:"; echo "$have"; echo "should hold:"; echo "$want"; return 1; }
}
echo "== The zip"
check "it holds the programs, README.txt, the licence and the notices" \
    zip_holds_the_programs_and_texts
mkdir "$work/stick"
unzip -q "$zip" -d "$work/stick"
check "its tolvex-repair.exe repairs the sample from the folder" program_repairs_the_sample \
    "$(windows_path "$work/stick/TolvexRecover-$version-windows-x86_64/tolvex-repair.exe")"
"$wineserver" -k 2>/dev/null

checks_end
