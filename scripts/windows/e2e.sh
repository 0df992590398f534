#!/usr/bin/env bash
# End to end for the Windows program under Wine: unzips the ready zip into a
# folder, starts Trekkomat.exe from there in a fresh Wine prefix on a private
# Xvfb with nothing else installed, checks that its window appears
# undecorated, at its design size and centred on the work area; presses Start and
# sees the grid change; prints on the test spooler's queue, which Wine offers
# as the Windows default printer, and reads the job back; saves through the
# Windows save dialog; opens the system menu with a right press in the
# caption band and closes the program with its Close (exit code 0). A second
# start is closed with the caption bar's close button. Then
# trekkomat-cli.exe from the same folder must write the same HTML bytes as
# the Linux tool for the same arguments, print the same series, and read a
# Windows-1252 language file without a byte-order mark as the Linux tool
# does.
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
source "$root/scripts/lib/common.sh"
zip=${1:-}
if [ -z "$zip" ]; then
  zip=$(ls -t "$root"/build-win/deploy/Trekkomat-*-win64.zip 2>/dev/null | head -n 1 || true)
fi
linux_cli=${2:-$root/build/src/cli/trekkomat-cli}

# Where the window's parts are (common.sh reads the layout the program is
# built from); the points pressed are the middles of the buttons.
readonly win_w=$WINDOW_WIDTH win_h=$WINDOW_HEIGHT
readonly page_x=$PAGE_MARGIN_LEFT page_y=$((CAPTION_HEIGHT + PAGE_MARGIN_TOP))
readonly button_x=$((page_x + BUTTON_LEFT + BUTTON_WIDTH / 2))
readonly start_y=$((page_y + START_TOP + BUTTON_HEIGHT / 2)) print_y=$((page_y + PRINT_TOP + BUTTON_HEIGHT / 2))
readonly save_y=$((page_y + SAVE_TOP + BUTTON_HEIGHT / 2))
readonly grid_x=$((page_x + GRID_BOX_LEFT + GRID_LEFT)) grid_y=$((page_y + GRID_BOX_TOP + GRID_TOP))
readonly grid_w=$GRID_WIDTH grid_h=$GRID_HEIGHT
readonly band_x=300 band_y=12 # inside the caption band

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
for tool in wine wineserver wineboot Xvfb xdotool xwininfo xprop cmake import convert compare \
  pdftotext iconv; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-e2e-win.XXXXXX")
xvfb_pid=""
app_pid=""
own_spooler=no
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_wine
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ "$own_spooler" = yes ] && bash "$root/scripts/test-printer.sh" stop >/dev/null 2>&1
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

start_xvfb "$tmp" || skip "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log" | tr '\n' ' ')"
step "Xvfb on $DISPLAY"

# The test spooler: Wine hands the default queue of the CUPS server in
# CUPS_SERVER to Windows programs as their default printer, when the prefix
# is made. The test command has started one already; on its own, this
# script starts its own.
if [ -z "${TREKKOMAT_TEST_CUPS:-}" ]; then
  spooler=$(bash "$root/scripts/test-printer.sh" start) || fail "no test spooler could be started"
  eval "$spooler"
  own_spooler=yes
fi
queue_file=$(lpstat -v "$LPDEST" | sed -n 's|^device for [^:]*: *\(file:\)\{0,1\}//||p')
[ -n "$queue_file" ] || fail "the test queue $LPDEST writes into no file"

# A fresh prefix, first started with DISPLAY set: one first started without
# it keeps a desktop process that shows no windows.
started=$(date +%s)
fresh_wine_prefix "$tmp"
step "fresh Wine prefix in $(($(date +%s) - started)) s"

(cd "$app_dir" && exec wine ./Trekkomat.exe) </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
started=$(date +%s)
rc=0
win=$(await_window "$app_pid" 60 --name '^Trekkomat$') || rc=$?
[ "$rc" -ne 1 ] || fail "Trekkomat.exe ended at start: $(cat "$tmp/app.log")"
[ "$rc" -eq 0 ] || fail "no window named Trekkomat appeared within 60 s"
step "window appeared $(($(date +%s) - started)) s after the start"

# Wine maps the window once it has its final place; give a late move a moment.
sleep 1
read -r win_x win_y width height screen_w screen_h < <(window_geometry "$win")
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
click() { xdotool mousemove --sync $((win_x + $1)) $((win_y + $2)) click "${3:-1}"; }
# The X windows shown now, and the first one shown since BEFORE (waiting up to
# TENTHS tenths of a second); without a window manager a dialog or a menu
# carries no name, so a new window is how it is found.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
new_window() {
  local found
  for _ in $(seq "$2"); do
    found=$(comm -13 <(echo "$1") <(visible_windows) | head -n 1)
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
grid_crop() {
  import -window root "$tmp/$1.png"
  convert "$tmp/$1.png" -crop "${grid_w}x${grid_h}+$((win_x + grid_x))+$((win_y + grid_y))" \
    +repage "$tmp/$1-grid.png"
}
differing() { compare -metric AE "$tmp/$1-grid.png" "$tmp/$2-grid.png" null: 2>&1 || true; }
await_other_grid() {
  local pixels
  for _ in $(seq 100); do
    grid_crop "$1"
    pixels=$(differing "$1" "$2")
    awk -v p="$pixels" 'BEGIN { exit !(p > 0) }' && return 0
    sleep 0.1
  done
  fail "the grid did not change after $1"
}
# Words of the PDF the queue wrote last, once a job has finished writing it.
await_job() {
  local before=$1
  for _ in $(seq 600); do
    if [ -s "$queue_file" ] && [ "$(stat -c %Y.%s "$queue_file")" != "$before" ] &&
      pdftotext "$queue_file" - >/dev/null 2>&1; then
      pdftotext -layout "$queue_file" - | tr -s '[:space:]' '\n' | sed '/^$/d'
      return 0
    fi
    sleep 0.1
  done
  fail "no print job reached $queue_file"
}
stamp() { stat -c %Y.%s "$queue_file" 2>/dev/null || echo none; }

grid_crop 01-start-up
click $button_x $start_y
await_other_grid 02-after-start 01-start-up
step "Start drew new series"

# Print: the window's own grid on Wine's default printer, the test queue.
before=$(stamp)
click $button_x $print_y
words=$(await_job "$before")
cp "$queue_file" "$tmp/window-print.pdf"
grep -qx Trekkomat <<<"$words" || fail "the printout has no title: $words"
# Wine's PostScript driver paints the bold headings over their gradient in a
# way pdftotext does not read back; the sixty drawn numbers it does.
numbers=$(grep -cE '^[0-9]+$' <<<"$words")
[ "$numbers" -ge 60 ] || fail "the printout holds $numbers numbers, not the 60 drawn ones"
step "printed on the Windows default printer ($LPDEST): the title and $numbers numbers"

# Save through the Windows save dialog, typing a name without extension.
# Without a window manager the dialog's X window carries no name: it is the
# one that appears.
windows_before=$(visible_windows)
click $button_x $save_y
new_window "$windows_before" 200 >/dev/null || fail "no save dialog appeared"
mkdir -p "$tmp/saved"
# The name field has the focus once the dialog has filled its folder view.
sleep 2
xdotool type --delay 20 "Z:${tmp//\//\\}\\saved\\grid"
xdotool key Return
saved=$tmp/saved/grid.html
for _ in $(seq 200); do
  [ -s "$saved" ] && break
  sleep 0.1
done
[ -s "$saved" ] || fail "Save through the dialog wrote no $saved"
[ "$(head -c 3 "$saved" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "the saved file has no UTF-8 mark"
rows=$(grep -o '<tr' "$saved" | wc -l)
[ "$rows" -eq 11 ] || fail "the saved table has $rows rows, not 11"
step "saved $(wc -c <"$saved") bytes through the Windows save dialog"

# The system menu: a right press in the caption band opens it at the
# pointer; its Close ends the program.
windows_before=$(visible_windows)
click $band_x $band_y 3
new_window "$windows_before" 100 >/dev/null || {
  import -window root "$tmp/no-menu.png" 2>/dev/null
  fail "no system menu appeared on a right press in the caption band"
}
import -window root "$tmp/03-system-menu.png" 2>/dev/null || true
step "system menu open"
xdotool key c
exit_code=""
await_exit "$app_pid" 30 exit_code || fail "Trekkomat.exe is still running 30 s after the system menu's Close"
app_pid=""
[ "$exit_code" -eq 0 ] || fail "Trekkomat.exe exited with $exit_code after the system menu's Close: $(cat "$tmp/app.log")"
step "the system menu's Close ended it with exit code 0"

# Once more, closed with the caption bar's close button.
(cd "$app_dir" && exec wine ./Trekkomat.exe) </dev/null >"$tmp/app2.log" 2>&1 &
app_pid=$!
rc=0
win=$(await_window "$app_pid" 60 --name '^Trekkomat$') || rc=$?
[ "$rc" -ne 1 ] || fail "Trekkomat.exe ended at its second start: $(cat "$tmp/app2.log")"
[ "$rc" -eq 0 ] || fail "no window at the second start"
sleep 1
close_by_button "$win" "$app_pid" 30 Trekkomat.exe "$tmp/app2.log"
app_pid=""
step "closed with exit code 0"

# The same draws from both tools, each writing the file itself.
for args in "--seed 419 --draws 5000" "--seed 0" "--seed 4294967295 --count 8 --highest 90 --draws 300"; do
  read -r -a draw <<<"$args"
  rm -rf "$tmp/cli-win" "$tmp/cli-linux"
  mkdir -p "$tmp/cli-win" "$tmp/cli-linux"
  (cd "$tmp/cli-win" && wine "$app_dir/trekkomat-cli.exe" "${draw[@]}" --html out.html) </dev/null >"$tmp/cli-win.log" 2>&1 ||
    fail "trekkomat-cli.exe $args --html failed: $(cat "$tmp/cli-win.log")"
  (cd "$tmp/cli-linux" && "$linux_cli" "${draw[@]}" --html out.html) >"$tmp/cli-linux.log" 2>&1 ||
    fail "$linux_cli $args --html failed: $(cat "$tmp/cli-linux.log")"
  cmp -s "$tmp/cli-win/out.html" "$tmp/cli-linux/out.html" ||
    fail "trekkomat-cli.exe $args --html differs from the Linux tool: $(cmp "$tmp/cli-win/out.html" "$tmp/cli-linux/out.html" 2>&1)"
  step "trekkomat-cli.exe $args --html: the same $(wc -c <"$tmp/cli-win/out.html") bytes as the Linux tool"
done

# --print from the command line: the seed's series on paper.
before=$(stamp)
(cd "$tmp" && wine "$app_dir/trekkomat-cli.exe" --seed 77 --print) </dev/null >"$tmp/cli-print.log" 2>&1 ||
  fail "trekkomat-cli.exe --print failed: $(cat "$tmp/cli-print.log")"
# The title and the date are no whole numbers; the rest is the grid's series.
printed=$(await_job "$before" | grep -E '^[0-9]+$' || true)
wanted=$("$linux_cli" --seed 77 | tr -s '[:space:]' '\n' | grep -E '^[0-9]+$')
[ "$printed" = "$wanted" ] || fail "trekkomat-cli.exe --print printed other series than the Linux tool draws"
step "trekkomat-cli.exe --print: the seed's series on the Windows default printer"

# A language file in Windows-1252 without a byte-order mark, beside each
# tool: the same refusal text on both sides.
printf 'ExceedLimitNumberCount=Te veel: \xe9\xe9n getal \x80 te hoog\r\n' >"$tmp/english.lng"
cp "$tmp/english.lng" "$app_dir/english.lng"
mkdir -p "$tmp/linux-lng"
cp "$linux_cli" "$tmp/linux-lng/" && cp "$tmp/english.lng" "$tmp/linux-lng/"
(cd "$tmp" && wine "$app_dir/trekkomat-cli.exe" --count 9 --highest 8) </dev/null >/dev/null 2>"$tmp/lng-win.err" || true
rm -f "$app_dir/english.lng"
"$tmp/linux-lng/$(basename "$linux_cli")" --count 9 --highest 8 2>"$tmp/lng-linux.err" >/dev/null || true
win_text=$(iconv -f CP1252 -t UTF-8 <"$tmp/lng-win.err" | tr -d '\r')
linux_text=$(cat "$tmp/lng-linux.err")
[ "$win_text" = "Te veel: één getal € te hoog" ] || fail "the Windows tool read the language file as: $win_text"
[ "$win_text" = "$linux_text" ] || fail "the tools read the language file differently: '$win_text' and '$linux_text'"
step "a Windows-1252 language file reads the same on both: $win_text"

echo "e2e.sh (windows): passed"
