#!/usr/bin/env bash
# Makes the three packages (scripts/package.sh) and tries each as a user would: the Debian
# package installed on this machine with apt-get, run and removed again; the Windows installer
# run silently under Wine for all users and for one user, into its own folder and one given with
# /D= (silently and page by page), its programs run, its registry entries read and its
# uninstaller run, also while a program runs (as the installer too); the zip's programs run from
# a folder. Checks too that the icons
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
# What reads the installer's pages, and what tells a program holds its file.
cmake --build --preset windows --target window_text hold_file >/dev/null || exit 1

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
# Start-menu shortcuts, and no dialogs offering to download Wine's .NET or browser. Names beyond
# ASCII pass between the two systems as UTF-8, whatever this machine's locale.
export LC_ALL=C.UTF-8
export WINEPREFIX="$PWD/build/packages-wine" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
rm -rf "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w

product="Tolvex Data Recovery app"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\TolvexRecover'
progid_key='Software\Classes\TolvexRecover.DataFile'
# One value from the registry, "" being the key's default: a string's text, another type's
# data as the registry file writes it. Read from the key exported to a registry file, which is
# UTF-16 (reg query writes the console's code page, which has no room for most names). A key
# or value that is not there fails at once; a reg that failed for any other reason (Wine
# itself, starting its server on a loaded machine) is tried again, and what it said goes to
# the check's log.
registry_value() {
    local key=$1 want="\"$2\"=" output status attempt
    [ -z "$2" ] && want="@="
    for attempt in 1 2 3; do
        rm -f "$work/key.reg"
        output=$("$wine" reg export "$key" "$(windows_path "$work/key.reg")" /y 2>&1)
        status=$?
        if [ "$status" = 0 ] && [ -s "$work/key.reg" ]; then
            # The key's own values come before the first of its subkeys; a string is quoted,
            # with its backslashes and quotes escaped.
            iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' |
                awk -v want="$want" '/^\[/ { keys++; next }
                    keys == 1 && index($0, want) == 1 {
                        value = substr($0, length(want) + 1)
                        if (value ~ /^".*"$/) {
                            value = substr(value, 2, length(value) - 2)
                            gsub(/\\\\/, "\001", value); gsub(/\\"/, "\"", value)
                            gsub(/\001/, "\\", value)
                        }
                        print value; found = 1; exit }
                    END { exit !found }'
            return
        fi
        echo "reg export $key: status $status: ${output//$'\r'/}" >&2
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
        prints "$windir" registry_value "$hive\\$uninstall_key" InstallLocation &&
        prints "\"$windir\\uninstall.exe\" /$mode /S _?=$windir" \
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

# /D= takes the rest of the command line, blanks and all, unquoted, so it comes last: its words
# are passed apart, and Wine joins them with one blank each.
install_into() {
    local words
    read -ra words <<<"/D=$1"
    silently "$setup" "${@:2}" "/$mode" "${words[@]}"
}
# Runs the registered QuietUninstallString (or, with "interactive", UninstallString) and
# waits for it and for what it started; its status must be $1. (Our own entry, read back,
# split as Windows splits a command line: nothing else reaches the eval.)
uninstall_ends_with() {
    local want=$1 name=UninstallString command status
    [ "${2:-}" = quiet ] && name=QuietUninstallString
    command=$(registry_value "$hive\\$uninstall_key" "$name") || return 1
    eval "set -- $(printf '%s' "$command" | sed 's/\\/\\\\/g')"
    "$wine" "$@"
    status=$?
    # What it started to remove it after it ended, unless a program of ours runs meanwhile
    # (the server then waits for that program too).
    [ -n "${running:-}" ] || "$wineserver" -w
    # Wine gives a Unix program the low byte of a Windows exit status.
    [ "$status" = "$want" ] || { echo "$command ended with status $status, not $want"; return 1; }
}
quiet_uninstall_ends_with() { uninstall_ends_with "$1" quiet; }
everything_is_installed() {
    programs_are_installed && uninstall_entry_is_whole && csv_opens_with_the_window &&
        shortcut_starts_the_window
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
    check "its QuietUninstallString uninstalls it" timed quiet_uninstall_ends_with 0
    check "nothing of it is left" nothing_is_left_in_windows
done

# --- The installer's folder (/D=), and the uninstaller while a program runs -----------------

for mode in AllUsers CurrentUser; do
    hive=HKLM
    [ "$mode" = CurrentUser ] && hive=HKCU
    for windir in 'C:\Tolvex test\Programs' 'C:\Prøve Ω 試験\Tolvex'; do
        windir=$(printf "$windir")
        installed=$(unix_path "$windir")
        echo "== The Windows installer, silent, /$mode /D=$windir"
        check "setup.exe /S /$mode /D=$windir installs there" timed install_into "$windir" /S
        check "its files are there" programs_are_installed
        check "its Uninstall entry names the folder" uninstall_entry_is_whole
        check "its tolvex-repair.exe repairs the sample" \
            program_repairs_the_sample "$windir\\tolvex-repair.exe"
        check "its QuietUninstallString uninstalls it" quiet_uninstall_ends_with 0
        check "nothing of it is left" nothing_is_left_in_windows
    done
done

# The pages, answered with Enter as a user who takes what they offer: the folder the folder page
# shows is the one given with /D=, and the programs go there.
reads() { "$wine" "$reader" "$1" 2>/dev/null | tr -d '\r'; }
# The shown window whose title begins with $1, newest first: its id, once it is there.
window_titled() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# Presses a key in the window whose title begins with $1.
press() {
    local id
    id=$(window_titled "$1") || return 1
    xdotool windowfocus "$id" 2>/dev/null
    xdotool key "$2"
}
setup_pages_take_the_folder() {
    local title="$product Setup" id page shown=
    "$wine" "$setup" "/$mode" $(printf '%s' "/D=$windir") &
    local running=$!
    for page in $(seq 12); do
        id=$(window_titled "$title") || break
        sleep 0.5
        reads "$(xdotool getwindowname "$id")" | grep -qxF -- "$windir" && shown=yes
        press "$title" Return
        sleep 1
        kill -0 "$running" 2>/dev/null || break
    done
    wait "$running"
    "$wineserver" -w
    [ -n "$shown" ] || { echo "no page showed $windir"; return 1; }
}
# A program of the installation, running until it is stopped: the window (with its About box
# waiting), or tolvex-repair.exe reading standard input from a pipe that a sleep holds open.
running=
start_program() {
    if [ "$1" = "$window_program" ]; then
        "$wine" "$windir\\$1" >/dev/null 2>&1 &
        running=$!
        window_titled About >/dev/null
    else
        rm -f "$work/input"
        mkfifo "$work/input"
        "$wine" "$windir\\$1" - <"$work/input" >/dev/null 2>&1 &
        running=$!
        # The pipe's writer, apart from this script: Wine's processes started later must not
        # inherit it, or the input would never end.
        sleep 600 >"$work/input" &
        feeder=$!
        # Running once it holds its file, which can then not be held by another.
        for _ in $(seq 100); do
            "$wine" "$holder" exclusive "$windir\\$1" </dev/null >/dev/null 2>&1 || break
            sleep 0.2
        done
    fi
}
# The window is closed as a user closes it, its About box first; tolvex-repair.exe reads the
# end of its input and ends itself.
stop_program() {
    if [ -n "${feeder:-}" ]; then
        kill "$feeder"
        wait "$feeder" 2>/dev/null
        feeder=
    else
        press About Escape
        press MainForm alt+F4
    fi
    for _ in $(seq 300); do
        kill -0 "$running" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$running" 2>/dev/null  # one that would not close holds no check up
    wait "$running" 2>/dev/null
    running=
}
# Enter, once a second, on the uninstaller's pages until it has ended.
answer_until_ended() {
    for _ in $(seq 20); do
        kill -0 "$1" 2>/dev/null || return 0
        press "$2" Return
        sleep 1
    done
    return 1
}
# An update while a program runs would leave that program as it was: nothing is replaced, and
# a silent setup ends with status 2.
setup_over_it_ends_with_2_and_replaces_nothing() {
    local words status
    touch -d 2000-01-01 "$installed"/*
    read -ra words <<<"/D=$windir"
    "$wine" "$setup" /S "/$mode" "${words[@]}"
    status=$?
    [ "$status" = 2 ] || { echo "setup.exe ended with status $status"; return 1; }
    [ -z "$(find "$installed" -mindepth 1 -newermt 2000-01-02)" ] ||
        { echo "replaced:"; find "$installed" -mindepth 1 -newermt 2000-01-02; return 1; }
}
# Waits until a shown window whose title begins with $1 has a line holding $2.
comes_to_read() {
    local id
    for _ in $(seq 60); do
        for id in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
            reads "$(xdotool getwindowname "$id" 2>/dev/null)" | grep -qF -- "$2" && return 0
        done
        sleep 0.5
    done
    echo "no window titled $1... says: $2"
    return 1
}
# Interactive: Uninstall on the first page; the question names the running program; Cancel
# (Escape) leaves everything, and the last page says so.
asks_to_close_it_and_cancel_keeps_everything() {
    local title="$product Uninstall"
    ( uninstall_ends_with 2 ) &
    local uninstalling=$!
    comes_to_read "$title" "Click Uninstall to start the uninstallation." || return 1
    press "$title" Return
    comes_to_read "$title" "$window_program is running. Close it, then choose Retry; Cancel leaves $product installed as it is." ||
        return 1
    press "$title" Escape
    comes_to_read "$title" "Uninstall was not completed successfully." || return 1
    answer_until_ended "$uninstalling" "$title"
    wait "$uninstalling" || return 1
    everything_is_installed
}
# Interactive again: the program is closed at the question, and Retry removes everything.
retry_once_it_is_closed_removes_everything() {
    local title="$product Uninstall"
    ( uninstall_ends_with 0 ) &
    local uninstalling=$!
    comes_to_read "$title" "Click Uninstall to start the uninstallation." || return 1
    press "$title" Return
    comes_to_read "$title" "$window_program is running." || return 1
    stop_program
    answer_until_ended "$uninstalling" "$title"
    wait "$uninstalling" || return 1
    "$wineserver" -w
    nothing_is_left_in_windows
}

# One virtual display for what shows windows, apart from the rest: Wine's processes stay bound to
# the display they start on, so none runs when it comes or goes.
"$wineserver" -k 2>/dev/null
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" ${feeder:-} 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
reader=$PWD/build/windows/tests/win32/window_text.exe
holder=$PWD/build/windows/tests/win32/hold_file.exe
mode=AllUsers hive=HKLM windir='C:\Tolvex test\Pages'
installed=$(unix_path "$windir")
echo "== The Windows installer, page by page, /$mode /D=$windir"
check "its folder page shows $windir, and installs there" setup_pages_take_the_folder
check "its files are there" programs_are_installed
check "its Uninstall entry names the folder" uninstall_entry_is_whole
for program in "${programs[@]}"; do
    echo "== Its uninstaller while $program runs"
    start_program "$program"
    check "silent: ends with status 2" quiet_uninstall_ends_with 2
    check "and leaves everything installed" everything_is_installed
    check "setup.exe /S over it ends with status 2 and replaces nothing" \
        setup_over_it_ends_with_2_and_replaces_nothing
    if [ "$program" = "$window_program" ]; then
        check "asks to close it; Cancel leaves everything installed" \
            asks_to_close_it_and_cancel_keeps_everything
        check "Retry once it is closed removes everything" \
            retry_once_it_is_closed_removes_everything
        check "setup.exe /S installs it again" install_into "$windir" /S
    else
        stop_program
    fi
done
check "once nothing runs, its QuietUninstallString uninstalls it" quiet_uninstall_ends_with 0
check "nothing of it is left" nothing_is_left_in_windows
"$wineserver" -k 2>/dev/null
kill "$xvfb" 2>/dev/null
unset DISPLAY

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
