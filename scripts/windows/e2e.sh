#!/usr/bin/env bash
# End to end for the Windows program under Wine: unzips the ready zip into a
# folder, starts Trekkomat.exe from there in a fresh Wine prefix on a private
# Xvfb with nothing else installed, checks that its window appears
# undecorated, 715 x 596 and centred on the work area, closes it with the
# caption bar's close button and checks the exit code 0. Then
# trekkomat-cli.exe from the same folder must write the same HTML bytes as
# the Linux tool for the same arguments.
#
#   bash scripts/windows/e2e.sh [ZIP] [LINUX_CLI]
#
# ZIP defaults to build-win/deploy/Trekkomat-*-win64.zip (scripts/windows/
# build.sh), LINUX_CLI to build/src/cli/trekkomat-cli. Without Wine, Xvfb or
# the X tools the script skips, except under CI=true, where that is a
# failure. The temporary folder (logs, screenshot) is removed unless
# TREKKOMAT_E2E_KEEP=1. Debian packages: wine wine64 xvfb xdotool x11-utils.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
zip=${1:-}
if [ -z "$zip" ]; then
  zip=$(ls -t "$root"/build-win/deploy/Trekkomat-*-win64.zip 2>/dev/null | head -n 1 || true)
fi
linux_cli=${2:-$root/build/src/cli/trekkomat-cli}

readonly win_w=715 win_h=596
readonly close_x=$((693 + 8)) close_y=$((4 + 8)) # the caption bar's close button

fail() {
  echo "e2e.sh (windows): FAIL: $*" >&2
  exit 1
}
skip() {
  [ "${CI:-}" = "true" ] && fail "$* (not skippable under CI)"
  echo "e2e.sh (windows): SKIPPED: $*"
  exit 0
}
step() { echo "e2e.sh (windows): $*"; }

[ -n "$zip" ] && [ -f "$zip" ] || fail "no zip ${zip:-in $root/build-win/deploy} (run scripts/windows/build.sh)"
[ -x "$linux_cli" ] || fail "no Linux tool at $linux_cli (build the Linux side first)"
zip=$(realpath "$zip")
linux_cli=$(realpath "$linux_cli")
for tool in wine wineserver wineboot Xvfb xdotool xwininfo xprop cmake; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-e2e-win.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "${TREKKOMAT_E2E_KEEP:-0}" = "1" ]; then
    echo "e2e.sh (windows): kept $tmp"
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT

# The program as a user has it: the zip unpacked into a folder of its own,
# started with nothing on Wine's search path but that folder.
mkdir -p "$tmp/unzipped"
(cd "$tmp/unzipped" && cmake -E tar xf "$zip")
app_dir=$(find "$tmp/unzipped" -maxdepth 2 -name Trekkomat.exe -printf '%h\n' | head -n 1)
[ -n "$app_dir" ] || fail "$zip holds no Trekkomat.exe"
[ -f "$app_dir/trekkomat-cli.exe" ] || fail "$zip holds no trekkomat-cli.exe"
[ ! -e "$app_dir/english.lng" ] || fail "$zip has english.lng beside the program"
step "unpacked $(basename "$zip")"

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  9>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$tmp/display" ] || skip "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log" | tr '\n' ' ')"
DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"
export DISPLAY
step "Xvfb on $DISPLAY"

# A fresh prefix, first started with DISPLAY set: one first started without
# it keeps a desktop process that shows no windows. The server goes first, on
# /dev/null, so that it holds none of our output files or pipes.
unset WINEPATH WINEDLLPATH WINEQT_QPA_PLATFORM WINEQT_PLUGIN_PATH
export WINEPREFIX=$tmp/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
started=$(date +%s)
wineboot -i </dev/null >/dev/null 2>&1
step "fresh Wine prefix in $(($(date +%s) - started)) s"

(cd "$app_dir" && exec wine ./Trekkomat.exe) </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
started=$(date +%s)
win=""
for _ in $(seq 600); do
  win=$(xdotool search --onlyvisible --name '^Trekkomat$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "Trekkomat.exe ended at start: $(cat "$tmp/app.log")"
  sleep 0.1
done
[ -n "$win" ] || fail "no window named Trekkomat appeared within 60 s"
step "window appeared $(($(date +%s) - started)) s after the start"

field() {
  local label=$1
  shift
  xwininfo "$@" | awk -F: -v label="$label" '{ sub(/^ +/, "", $1) } $1 == label { gsub(/ /, "", $2); print $2 }'
}
# Wine maps the window once it has its final place; give a late move a moment.
sleep 1
win_x=$(field 'Absolute upper-left X' -id "$win")
win_y=$(field 'Absolute upper-left Y' -id "$win")
width=$(field Width -id "$win")
height=$(field Height -id "$win")
screen_w=$(field Width -root)
screen_h=$(field Height -root)
step "window $win at ${win_x},${win_y} size ${width}x${height} on ${screen_w}x${screen_h}"
[ "$width" -eq $win_w ] && [ "$height" -eq $win_h ] || fail "window is ${width}x${height}, not ${win_w}x${win_h}"
# Xvfb without a window manager or panel: the work area is the whole screen.
want_x=$(((screen_w - win_w) / 2))
want_y=$(((screen_h - win_h) / 2))
[ "$win_x" -eq "$want_x" ] && [ "$win_y" -eq "$want_y" ] ||
  fail "window at ${win_x},${win_y}, centred would be ${want_x},${want_y}"

# Wine gives an X window the Motif decorations of its Windows styles: none
# for a window without caption and frame.
hints=$(xprop -id "$win" _MOTIF_WM_HINTS)
read -r flags _ decorations _ < <(sed 's/.*= //; s/,/ /g' <<<"$hints")
[ $((flags & 2)) -ne 0 ] && [ $((decorations)) -eq 0 ] || fail "window is decorated: $hints"
step "undecorated ($hints)"
if command -v import >/dev/null; then import -window root "$tmp/window.png" 2>/dev/null || true; fi

xdotool mousemove --sync $((win_x + close_x)) $((win_y + close_y)) click 1
for _ in $(seq 300); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Trekkomat.exe is still running 30 s after its close button"
rc=0
wait "$app_pid" || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "Trekkomat.exe exited with $rc: $(cat "$tmp/app.log")"
step "closed with exit code 0"

# The same draw from both tools, each writing the file itself.
mkdir -p "$tmp/cli-win" "$tmp/cli-linux"
args=(--seed 419 --draws 5000 --html out.html)
(cd "$tmp/cli-win" && wine "$app_dir/trekkomat-cli.exe" "${args[@]}") </dev/null >"$tmp/cli-win.log" 2>&1 ||
  fail "trekkomat-cli.exe ${args[*]} failed: $(cat "$tmp/cli-win.log")"
(cd "$tmp/cli-linux" && "$linux_cli" "${args[@]}") >"$tmp/cli-linux.log" 2>&1 ||
  fail "$linux_cli ${args[*]} failed: $(cat "$tmp/cli-linux.log")"
cmp -s "$tmp/cli-win/out.html" "$tmp/cli-linux/out.html" ||
  fail "trekkomat-cli.exe ${args[*]} differs from the Linux tool: $(cmp "$tmp/cli-win/out.html" "$tmp/cli-linux/out.html" 2>&1)"
step "trekkomat-cli.exe ${args[*]}: the same $(wc -c <"$tmp/cli-win/out.html") bytes as the Linux tool"

echo "e2e.sh (windows): passed"
