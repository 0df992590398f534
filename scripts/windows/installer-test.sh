#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine in a fresh prefix on a
# private Xvfb: a silent install (/S) into Program Files with its Start-menu
# shortcut and its entry under installed programs; the installed Trekkomat.exe
# shows its window and closes with exit code 0; the installed
# trekkomat-cli.exe draws the known series and writes a PDF; a silent
# uninstall, started as installed programs starts it, takes away the folder,
# the shortcut and the entry, and keeps a file of the user's own. (Wine lets
# a running program's file be opened for writing, so the uninstaller's
# refusal while the program runs cannot be seen here.)
#
#   bash scripts/windows/installer-test.sh [SETUP.exe]
#
# SETUP defaults to the newest build-win/deploy/Trekkomat-*-setup-win64.exe
# (scripts/package-windows.sh). Without Wine, Xvfb or the X tools the script
# skips, except under CI=true, where that is a failure. Debian packages:
# wine wine64 xvfb xdotool x11-utils imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../lib/common.sh
source "$root/scripts/lib/common.sh"

setup=${1:-}
if [ -z "$setup" ]; then
  setup=$(ls -t "$root"/build-win/deploy/Trekkomat-*-setup-win64.exe 2>/dev/null | head -n 1 || true)
fi
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trekkomat'

[ -n "$setup" ] && [ -f "$setup" ] || fail "no installer ${setup:-in $root/build-win/deploy} (run scripts/package-windows.sh)"
setup=$(realpath "$setup")
for tool in wine wineserver wineboot Xvfb xdotool xwininfo convert import; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
version=$(basename "$setup" | sed -n 's/^Trekkomat-\(.*\)-setup-win64\.exe$/\1/p')
[ -n "$version" ] || fail "$(basename "$setup") does not name its version"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-installer.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_wine
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb "$tmp" || skip "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log" | tr '\n' ' ')"

# A fresh 64-bit prefix with nothing on Wine's search path: what the
# installer puts down must be all the programs need.
fresh_wine_prefix "$tmp"

program_files=$WINEPREFIX/drive_c/Program\ Files/Trekkomat
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Trekkomat.lnk
# One value of the installed-programs entry, or nothing when it is not there.
entry() {
  wine reg query "$uninstall_key" /v "$1" 2>/dev/null </dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

# A new prefix says it is Windows 7, older than Qt 6 runs on: the installer
# refuses there and puts nothing down.
rc=0
wine "$setup" /S </dev/null >"$tmp/setup-win7.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "the installer went ahead on Windows 7"
[ ! -e "$program_files" ] && [ ! -e "$shortcut" ] && [ -z "$(entry DisplayName)" ] ||
  fail "the installer refused on Windows 7 but left part of an install"
step "the installer refused on Windows 7 (exit code $rc) and put nothing down"
wine winecfg -v win10 </dev/null >/dev/null 2>&1 || fail "the prefix could not be made Windows 10"

step_start=$(date +%s)
rc=0
wine "$setup" /S </dev/null >"$tmp/setup.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the silent install ended with $rc: $(tail -n 5 "$tmp/setup.log")"
for file in Trekkomat.exe trekkomat-cli.exe trekkomat-printout.dll uninstall.exe Qt6Core.dll \
  platforms/qwindows.dll; do
  [ -f "$program_files/$file" ] || fail "the install has no $file in Program Files\\Trekkomat"
done
[ -f "$shortcut" ] || fail "the install made no Start-menu shortcut"
for want in "DisplayName=Trekkomat" "DisplayVersion=$version" "Publisher=Trekkomat" \
  'DisplayIcon=C:\Program Files\Trekkomat\Trekkomat.exe,0' \
  'UninstallString="C:\Program Files\Trekkomat\uninstall.exe"' \
  'InstallLocation=C:\Program Files\Trekkomat'; do
  [ "$(entry "${want%%=*}")" = "${want#*=}" ] || fail "installed programs: ${want%%=*} is '$(entry "${want%%=*}")', not '${want#*=}'"
done
installed=$(find "$program_files" -type f | wc -l)
step "silent install of $(basename "$setup"): $installed files, shortcut and entry (version $version) in $(($(date +%s) - step_start)) s"

# The installed program, started as the shortcut starts it.
(cd "$program_files" && exec wine ./Trekkomat.exe) </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
rc=0
win=$(await_window "$app_pid" 60 --name '^Trekkomat$') || rc=$?
[ "$rc" -ne 1 ] || fail "the installed Trekkomat.exe ended at start: $(cat "$tmp/app.log")"
[ "$rc" -eq 0 ] || fail "no window named Trekkomat appeared within 60 s"
sleep 1
import -window "$win" "$tmp/window.png"
colours=$(convert "$tmp/window.png" -format %k info:)
[ "$colours" -gt 50 ] || fail "the installed Trekkomat's window looks unpainted ($colours colours)"
step "installed Trekkomat.exe showed its $(window_field Width -id "$win")x$(window_field Height -id "$win") window ($colours colours)"

# Closed with its own close button, the caption bar's top right corner.
close_by_button "$win" "$app_pid" 30 "the installed Trekkomat.exe" "$tmp/app.log"
app_pid=""
step "closed with exit code 0"

# Byte for byte, with Windows line ends.
out=$(cd "$tmp" && wine "$program_files/trekkomat-cli.exe" --seed 0 --draws 2 </dev/null 2>"$tmp/cli.log" && echo .) ||
  fail "the installed trekkomat-cli.exe failed: $(cat "$tmp/cli.log")"
want=$'B1 B2 B3 B4 B5 B6\r\n1 3 11 15 31 40\r\n4 8 15 19 21 24\r\n.'
[ "$out" = "$want" ] || fail "trekkomat-cli.exe --seed 0 --draws 2 printed: ${out%.}"
rc=0
(cd "$tmp" && wine "$program_files/trekkomat-cli.exe" --seed 0 --draws 2 --pdf 'C:\series.pdf' </dev/null >"$tmp/pdf.log" 2>&1) || rc=$?
[ "$rc" -eq 0 ] && [ "$(head -c 5 "$WINEPREFIX/drive_c/series.pdf")" = "%PDF-" ] ||
  fail "the installed trekkomat-cli.exe wrote no PDF (exit code $rc): $(cat "$tmp/pdf.log")"
step "installed trekkomat-cli.exe drew the known series and wrote a PDF through its printout module"

# A user's own file in the folder (a language file beside the program) is
# theirs: a new install over the old one and the uninstaller keep it.
printf 'Start=&Go\r\n' >"$program_files/english.lng"
rc=0
wine "$setup" /S </dev/null >"$tmp/setup-again.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "installing over the install ended with $rc: $(tail -n 5 "$tmp/setup-again.log")"
again=$(find "$program_files" -type f ! -path "$program_files/english.lng" | wc -l)
[ "$again" -eq "$installed" ] && [ -f "$program_files/Trekkomat.exe" ] && [ -f "$shortcut" ] &&
  [ "$(entry DisplayVersion)" = "$version" ] || fail "installing over the install left $again files, not $installed: $(cd "$program_files" && find . -type f -printf "%P ")"
[ -f "$program_files/english.lng" ] || fail "installing over the install took the user's english.lng"
step "installed again over the install: $again files, the user's english.lng kept"
# As installed programs starts it: the uninstaller copies itself to a
# temporary folder, starts the copy and returns at once; the copy does the
# work and deletes the original.
rc=0
wine "$program_files/uninstall.exe" /S </dev/null >"$tmp/uninstall.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the silent uninstall ended with $rc: $(tail -n 5 "$tmp/uninstall.log")"
for _ in $(seq 600); do
  [ ! -e "$program_files/uninstall.exe" ] && [ -z "$(entry DisplayName)" ] && break
  sleep 0.1
done
left=$(cd "$program_files" && find . -mindepth 1 ! -path ./english.lng -printf '%P ')
[ -z "$left" ] || fail "the uninstall left behind in Program Files\\Trekkomat: $left"
[ -f "$program_files/english.lng" ] || fail "the uninstall took the user's own english.lng"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu shortcut"
[ -z "$(entry DisplayName)" ] || fail "the uninstall left the entry under installed programs"
rm "$program_files/english.lng"
rmdir "$program_files"
step "silent uninstall took its $installed files, the shortcut and the entry, and kept the user's english.lng"

step "passed"
