#!/usr/bin/env bash
# End to end on a real X server: starts Xvfb on a free display, runs the built
# program as a user would, and drives it with real mouse and key events:
# window placement and decoration, Start, the Help tab and back, Save through
# the real dialog, and closing with the caption bar's close button.
#
#   scripts/e2e.sh [path/to/Trekkomat]     (default: build/src/app/Trekkomat)
#
#   TREKKOMAT_E2E_SAVE=0   leave out the Save step
#   TREKKOMAT_E2E_SCREENSHOTS=DIR
#                          also keep pictures of the window after Start and on
#                          the Help page in DIR, as trekkomat-draw.png and
#                          trekkomat-help.png: resources/screenshots holds the
#                          ones the AppStream file shows
#
# Screenshots stay in a temporary folder whose path is printed at the end.
# Without Xvfb or the tools the script skips, except under CI=true, where
# that is a failure. Debian packages: xvfb xdotool x11-utils imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/common.sh"
app=${1:-$root/build/src/app/Trekkomat}
save_step=${TREKKOMAT_E2E_SAVE:-1}
keep=${TREKKOMAT_E2E_SCREENSHOTS:-}

# The window's layout, in window coordinates.
readonly win_w=715 win_h=596
readonly page_x=2 page_y=63                    # page area at y 61, page at (2, 2) in it
readonly start_x=$((page_x + 595 + 45)) start_y=$((page_y + 347 + 15))
readonly save_x=$((page_x + 595 + 45)) save_y=$((page_y + 421 + 15))
readonly grid_x=$((page_x + 5 + 5)) grid_y=$((page_y + 5 + 6)) grid_w=692 grid_h=313
readonly tab_y=40                               # middle of the caption bar's tab row
readonly lotto_tab_x=30                         # first tab starts at 14
readonly help_tab_x=115                         # past "Lotto" + margins, inside "Help"
readonly close_x=$((693 + 8)) close_y=$((4 + 8))

fail() {
  echo "e2e.sh: FAIL: $*" >&2
  exit 1
}
skip() {
  [ "${CI:-}" = "true" ] && fail "$* (not skippable under CI)"
  echo "e2e.sh: SKIPPED: $*"
  [ -n "${shots:-}" ] && rm -rf "$shots"
  exit 0
}
step() { echo "e2e.sh: $*"; }

[ -x "$app" ] || fail "no program at $app (build it first)"
app=$(cd "$(dirname "$app")" && pwd)/$(basename "$app")
for tool in Xvfb xdotool xprop xwininfo import convert compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

shots=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-e2e.XXXXXX")
work=$shots/work
mkdir -p "$work"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

start_xvfb "$shots" || skip "Xvfb did not start: $(tail -n 3 "$shots/xvfb.log" | tr '\n' ' ')"
step "Xvfb on $DISPLAY"

# As a user would start it: from a folder of their own, on the X server.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
(cd "$work" && exec "$app") >"$shots/app.log" 2>&1 &
app_pid=$!

rc=0
win=$(await_window "$app_pid" 20 --name '^Trekkomat$') || rc=$?
[ "$rc" -ne 1 ] || fail "the program ended at start: $(cat "$shots/app.log")"
[ "$rc" -eq 0 ] || fail "no window named Trekkomat appeared"

window_geometry "$win"
step "window $win at ${win_x},${win_y} size ${width}x${height} on ${screen_w}x${screen_h}"
[ "$width" -eq $win_w ] && [ "$height" -eq $win_h ] || fail "window is ${width}x${height}, not ${win_w}x${win_h}"
want_x=$(((screen_w - win_w) / 2))
want_y=$(((screen_h - win_h) / 2))
[ "$win_x" -eq "$want_x" ] && [ "$win_y" -eq "$want_y" ] ||
  fail "window at ${win_x},${win_y}, centred would be ${want_x},${want_y}"
[ "$(xdotool getwindowname "$win")" = "Trekkomat" ] || fail "window title is not Trekkomat"

# Motif hints: flags, functions, decorations, ...; the decorations flag (2)
# set with no decorations means no frame and no title bar.
hints=$(xprop -id "$win" _MOTIF_WM_HINTS)
read -r flags _ decorations _ < <(sed 's/.*= //; s/,/ /g' <<<"$hints")
[ $((flags & 2)) -ne 0 ] && [ $((decorations)) -eq 0 ] || fail "window is decorated: $hints"
step "undecorated ($hints)"

click() { xdotool mousemove --sync $((win_x + $1)) $((win_y + $2)) click 1; }
shot() { import -window root "$shots/$1.png"; }
grid_crop() {
  shot "$1"
  convert "$shots/$1.png" -crop "${grid_w}x${grid_h}+$((win_x + grid_x))+$((win_y + grid_y))" \
    +repage "$shots/$1-grid.png"
}
differing() { compare -metric AE "$shots/$1-grid.png" "$shots/$2-grid.png" null: 2>&1 || true; }
# The window alone, once the pointer has left it and the picture holds still,
# so no hover glow or half-painted frame ends up in the software centre.
keep_window() {
  [ -n "$keep" ] || return 0
  local pixels=""
  xdotool mousemove --sync 0 0
  import -window "$win" "$shots/keep-last.png"
  for _ in $(seq 30); do
    sleep 0.1
    import -window "$win" "$shots/keep.png"
    pixels=$(compare -metric AE "$shots/keep.png" "$shots/keep-last.png" null: 2>&1 || true)
    [ "$pixels" = 0 ] && break
    mv "$shots/keep.png" "$shots/keep-last.png"
  done
  [ "$pixels" = 0 ] || fail "the window did not hold still for its screenshot $1"
  mkdir -p "$keep"
  convert "$shots/keep.png" -strip "$keep/$1.png"
  step "kept $keep/$1.png"
}
# Repaints follow the click within a moment; wait for the expected picture
# instead of guessing a delay.
await_grid() {
  local name=$1 against=$2 want=$3 pixels
  for _ in $(seq 50); do
    grid_crop "$name"
    pixels=$(differing "$name" "$against")
    if [ "$want" = same ]; then awk -v p="$pixels" 'BEGIN { exit !(p == 0) }' && return 0
    else awk -v p="$pixels" 'BEGIN { exit !(p > 0) }' && return 0; fi
    sleep 0.1
  done
  fail "grid of $name is not $want as $against ($pixels pixels differ; see $shots)"
}

grid_crop 01-start-up
click $start_x $start_y
await_grid 02-after-start 01-start-up different
step "Start drew new series"
keep_window trekkomat-draw

click $help_tab_x $tab_y
await_grid 03-help-page 02-after-start different
keep_window trekkomat-help
click $lotto_tab_x $tab_y
await_grid 04-back-on-lotto 02-after-start same
step "Help tab and back"

if [ "$save_step" = "1" ]; then
  click $save_x $save_y
  dialog=""
  for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --name '^Save' 2>/dev/null | head -n 1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no save dialog appeared"
  shot 05-save-dialog
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "e2e-grid"
  xdotool key Return
  saved=$work/e2e-grid.html
  for _ in $(seq 100); do
    [ -s "$saved" ] && ! xdotool search --onlyvisible --name '^Save' >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ -s "$saved" ] || fail "Save wrote no $saved"
  [ "$(head -c 3 "$saved" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "saved file has no UTF-8 mark"
  rows=$(grep -o '<tr' "$saved" | wc -l)
  [ "$rows" -eq 11 ] || fail "saved table has $rows rows, not 11"
  grep -q '>B6<' "$saved" || fail "saved table lacks the heading B6"
  step "saved $(wc -c <"$saved") bytes through the dialog"
else
  step "Save step left out (TREKKOMAT_E2E_SAVE=$save_step)"
fi

shot 06-before-close
click $close_x $close_y
await_exit "$app_pid" 10 || fail "the program is still running after its close button"
app_pid=""
[ "$exit_code" -eq 0 ] || fail "the program exited with $exit_code: $(cat "$shots/app.log")"
step "closed with exit code 0"

# A renamed program file: the taskbar reads the title derived from the file's
# name and nothing else, and the window's class is the one the desktop entry
# names, so the desktop groups the window with its launcher.
renamed=$work/MyDraw.Setup
cp "$app" "$renamed"
(cd "$work" && exec "$renamed") >"$shots/renamed.log" 2>&1 &
app_pid=$!
rc=0
win=$(await_window "$app_pid" 20 --pid "$app_pid") || rc=$?
[ "$rc" -ne 1 ] || fail "the renamed program ended at start: $(cat "$shots/renamed.log")"
[ "$rc" -eq 0 ] || fail "the renamed program showed no window"
name=$(xprop -id "$win" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
[ "$name" = "Mydraw" ] || fail "renamed program's window is titled '$name', not 'Mydraw'"
class=$(xprop -id "$win" WM_CLASS | sed 's/.*, "//; s/"$//')
wanted=$(sed -n 's/^StartupWMClass=//p' "$root/resources/trekkomat.desktop")
[ "$class" = "$wanted" ] || fail "window class '$class' is not the desktop entry's '$wanted'"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
step "renamed program titled '$name', window class '$class'"
echo "e2e.sh: passed (screenshots in $shots)"
