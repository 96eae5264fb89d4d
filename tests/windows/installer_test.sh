#!/usr/bin/env bash
# The Windows saver's resources and its setup program, under Wine in a Wine prefix of its own:
#  1. the .scr holds what Windows reads from it, read through Windows' own calls: the first icon
#     in every size, string 1 (the name in the screen-saver list), the version information in
#     Chinese and English, and the manifest;
#  2. the setup program builds from it (scripts/build-windows-installer.sh);
#  3. for each starting state of the user's screen saver (one set, none set, and one the user
#     chooses after installing), a silent install puts the .scr into the system folder, makes it
#     the user's screen saver, adds the Start-menu entry that opens the settings and the entry in
#     the installed programs; a second install over the first changes nothing the uninstaller
#     gives back; the silent uninstall removes every file and key the install added and gives the
#     user back the screen saver they had (or leaves the one they chose since).
#
#   tests/windows/installer_test.sh SCR [INSPECT_EXE]
#
# SCR is the built saver; INSPECT_EXE the built tests/windows/inspect_module.cpp (the Windows
# build's ctest passes both), compiled here with MinGW-w64 when not given. Runs on an Xvfb
# display of its own unless DISPLAY is set.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/with_xvfb.sh" bash "$0" "$@"
fi

repo=$(cd "$(dirname "$0")/../.." && pwd)
scr=$(realpath "${1:?usage: installer_test.sh SCR [INSPECT_EXE]}")
work=$(mktemp -d /tmp/tarnik-installer-test.XXXXXX)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# No Mono or Gecko installer prompts, no menu entries on the host.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

if [ -n "${2:-}" ]; then
    inspect=$(realpath "$2")
else
    inspect=$work/inspect_module.exe
    x86_64-w64-mingw32-g++-posix -O1 -municode -static -o "$inspect" \
        "$repo/tests/windows/inspect_module.cpp" -lversion -lole32 -luuid
fi

version=$("$repo/scripts/project-version.sh")
version4=$version
while ! [[ $version4 =~ ^[0-9]+(\.[0-9]+){3}$ ]]; do version4=$version4.0; done

# Wine starts once (3-5 s) and stays up for every program below.
wine wineboot.exe -i >/dev/null 2>&1
wineserver -w
wineserver -p

# --- 1. the resources -----------------------------------------------------------------------
wine "$inspect" resources "$(winepath -w "$scr")" >"$work/resources" 2>&1 ||
    fail "the saver's resources cannot be read: $(cat "$work/resources")"
sed '/^manifest:$/,$d' "$work/resources" >"$work/facts"
sed '1,/^manifest:$/d' "$work/resources" >"$work/manifest"
name="Tarnik计时器屏保"
for fact in \
    "icon 16 ok" "icon 24 ok" "icon 32 ok" "icon 48 ok" "icon 64 ok" "icon 256 ok" \
    "string-1 $name" \
    "version $version4" \
    "080404b0 FileDescription $name" \
    "080404b0 ProductName $name" \
    "080404b0 CompanyName Tarnik Studio" \
    "080404b0 FileVersion $version" \
    "080404b0 OriginalFilename tarnik-saver.scr" \
    "040904b0 CompanyName Tarnik Studio" \
    "040904b0 FileVersion $version"; do
    grep -qxF -- "$fact" "$work/facts" || fail "the saver's resources lack '$fact'"
done
# The first icon is the program's: Explorer shows it, and every size is in it.
first_icon=$(sed -n 's/^first-icon //p' "$work/facts")
[ "$(grep -c '^icon ' "$work/facts")" = 6 ] ||
    fail "the first icon ($first_icon) is not the program's six sizes: $(grep '^icon ' "$work/facts" | tr '\n' ' ')"
cmp -s "$work/manifest" "$repo/packaging/windows/tarnik-saver.manifest" ||
    fail "the saver's manifest is not packaging/windows/tarnik-saver.manifest"

# --- 2. the setup program -------------------------------------------------------------------
setup=$("$repo/scripts/build-windows-installer.sh" "$scr" "$work/out" | tail -n1)
[ "$(basename "$setup")" = "tarnik-saver-setup-$version.exe" ] || fail "the setup program is $setup"

# --- 3. install and uninstall ---------------------------------------------------------------
c=$WINEPREFIX/drive_c
system_scr='C:\windows\system32\tarnik-saver.scr'
desktop='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnikSaver'
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/$name 设置.lnk"
uninstaller="$c/Program Files/$name/uninstall.exe"

# A registry value's data, or "(none)" when the value (or its key) is not there. reg writes in
# the prefix's ANSI code page, 936 here.
reg_value() {
    local line
    line=$(wine reg query "$1" /v "$2" 2>/dev/null | iconv -f GB18030 -t UTF-8 | tr -d '\r' |
        grep -E "^ +$(sed 's/\./\\./g' <<<"$2") +REG_" || true)
    if [ -z "$line" ]; then
        echo "(none)"
    else
        sed -E 's/^ +[^ ]+ +REG_[A-Z_]+ +//; s/^ +[^ ]+ +REG_[A-Z_]+$//' <<<"$line"
    fi
}
set_value() { # key name data|(none)
    if [ "$3" = "(none)" ]; then
        wine reg delete "$1" /v "$2" /f >/dev/null 2>&1 || true
    else
        wine reg add "$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null
    fi
}
same_path() { [ "${1,,}" = "${2,,}" ]; }
# Waits until no program of this prefix runs but Wine's own services: the uninstaller hands its
# work to a copy of itself in the temporary folder and returns at once. (The wineserver stays up,
# so wineserver -w would not return.)
wait_for_programs() {
    local deadline=$((SECONDS + 120)) process command busy
    while :; do
        busy=""
        for process in /proc/[0-9]*; do
            # A Wine program's first argument is its Windows path; read without a process.
            command=""
            { IFS= read -r -d '' command <"$process/cmdline"; } 2>/dev/null || true
            case "${command,,}" in
            *.exe*) ;;
            *) continue ;;
            esac
            tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" ||
                continue
            case "${command,,}" in
            'c:\windows\system32\'* | *wineserver*) ;;
            *) busy=$command ;;
            esac
        done
        if [ -z "$busy" ]; then return 0; fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "still running after two minutes: $busy"
            return 1
        fi
        sleep 0.3
    done
}
run_silent() { # program
    local status=0
    wine "$1" /S >/dev/null 2>&1 || status=$?
    wait_for_programs
    return "$status"
}
# Every file of drive C but Wine's own passing ones.
files() { (cd "$c" && find . -path './users/*/Temp' -prune -o -print | sort); }

# case: saver before install | ScreenSaveActive before | saver the user picks after install
cases=(
    'C:\windows\system32\before.scr|0|'
    '(none)|(none)|'
    'C:\windows\system32\before.scr|1|C:\windows\system32\other.scr'
)
for case in "${cases[@]}"; do
    IFS='|' read -r before_saver before_active chosen <<<"$case"
    what="[saver before: $before_saver, active: $before_active${chosen:+, chosen after: $chosen}]"
    set_value "$desktop" SCRNSAVE.EXE "$before_saver"
    set_value "$desktop" ScreenSaveActive "$before_active"
    files >"$work/files-before"

    run_silent "$setup" || fail "$what the silent install failed"
    # Installing again over the first install must not lose the saver the user had.
    run_silent "$setup" || fail "$what the second silent install failed"
    cmp -s "$scr" "$c/windows/system32/tarnik-saver.scr" ||
        fail "$what the saver is not in the system folder"
    saver=$(reg_value "$desktop" SCRNSAVE.EXE)
    same_path "$saver" "$system_scr" || fail "$what SCRNSAVE.EXE is '$saver'"
    [ "$(reg_value "$desktop" ScreenSaveActive)" = 1 ] || fail "$what ScreenSaveActive is not 1"
    if [ -f "$shortcut" ]; then
        wine "$inspect" shortcut "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$name 设置.lnk" \
            >"$work/shortcut" 2>&1 || true
        target=$(sed -n 's/^target //p' "$work/shortcut")
        same_path "$target" "$system_scr" || fail "$what the Start-menu entry starts '$target'"
        grep -qx 'arguments /c' "$work/shortcut" ||
            fail "$what the Start-menu entry does not open the settings: $(cat "$work/shortcut")"
    else
        fail "$what no Start-menu entry '$name 设置'"
    fi
    [ -f "$uninstaller" ] || fail "$what no uninstaller"
    listed=$(reg_value "$uninstall_key" UninstallString)
    same_path "$listed" "\"C:\\Program Files\\$name\\uninstall.exe\"" ||
        fail "$what the installed programs list the uninstaller as '$listed'"
    listed=$(reg_value "$uninstall_key" DisplayName)
    [ "$listed" = "$name" ] || fail "$what the installed programs list '$listed'"

    if [ -n "$chosen" ]; then set_value "$desktop" SCRNSAVE.EXE "$chosen"; fi
    run_silent "$uninstaller" || fail "$what the silent uninstall failed"
    files >"$work/files-after"
    diff "$work/files-before" "$work/files-after" >"$work/files-diff" ||
        fail "$what the uninstall left the files as they were not: $(cat "$work/files-diff")"
    expected_saver=${chosen:-$before_saver}
    saver=$(reg_value "$desktop" SCRNSAVE.EXE)
    same_path "$saver" "$expected_saver" ||
        fail "$what after uninstalling SCRNSAVE.EXE is '$saver', not '$expected_saver'"
    if [ -z "$chosen" ]; then
        active=$(reg_value "$desktop" ScreenSaveActive)
        [ "$active" = "$before_active" ] ||
            fail "$what after uninstalling ScreenSaveActive is '$active', not '$before_active'"
    fi
    for key in "$uninstall_key" 'HKCU\Software\Tarnik Studio'; do
        if wine reg query "$key" >/dev/null 2>&1; then fail "$what the uninstall left $key"; fi
    done
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installer_test: every check passed"
