# shellcheck shell=bash
# Sourced by the project's scripts: their messages, installing what is
# missing, and the X server and window handling of the end-to-end and install
# tests.

# Messages, each beginning with the script's name: `me` when the script sets
# it, else its file name.
#   say MESSAGE    on standard error, so that a script's last line of output
#                  stays its result
#   step MESSAGE   on standard output, with the seconds since `started` when
#                  the script set that (to a value of SECONDS)
#   fail MESSAGE   ends the script with exit code 1
#   skip MESSAGE   ends the script as done without running the rest; under
#                  CI=true nothing may be skipped, so there it fails
say() { echo "${me:-${0##*/}}: $*" >&2; }
step() { echo "${me:-${0##*/}}: $*${started:+ (at $((SECONDS - started)) s)}"; }
fail() {
  echo "${me:-${0##*/}}: FAIL: $*" >&2
  exit 1
}
skip() {
  [ "${CI:-}" = "true" ] && fail "$* (not skippable under CI)"
  echo "${me:-${0##*/}}: SKIPPED: $*"
  exit 0
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_missing PACKAGE...: the Debian packages not yet installed, without
# the ones they only recommend. The package lists go to stderr so that a
# script's last line of output stays its result.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# start_xvfb DIR: a private X server on a display it picks itself
# (-displayfd), its log in DIR/xvfb.log. Sets xvfb_pid and exports DISPLAY;
# returns non-zero when no server came up or it does not answer.
start_xvfb() {
  local dir=$1
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$dir/display" ] || return 1
  DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  export DISPLAY
  xwininfo -root >/dev/null 2>&1
}

# await_window PID SECONDS XDOTOOL-SEARCH-ARGS...: prints the first visible
# window the search finds while PID runs; returns 1 when PID ends first, 2
# when SECONDS pass without one.
await_window() {
  local pid=$1 tenths=$(($2 * 10)) win
  shift 2
  for _ in $(seq "$tenths"); do
    win=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 || true)
    if [ -n "$win" ]; then
      echo "$win"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 2
}

# await_exit PID SECONDS VAR: waits for a child to end and sets VAR to its
# exit code; returns non-zero when it still runs after SECONDS.
await_exit() {
  # Its own names are unlike any the caller may pass as VAR, which they would
  # hide from printf -v.
  local _await_pid=$1 _await_tenths=$(($2 * 10)) _await_code=0
  for _ in $(seq "$_await_tenths"); do
    kill -0 "$_await_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$_await_pid" 2>/dev/null && return 1
  wait "$_await_pid" || _await_code=$?
  printf -v "$3" '%s' "$_await_code"
}

# window_field LABEL [XWININFO-ARGS...]: one field of xwininfo's report, by
# its exact label ("Width", "Absolute upper-left X", ...).
window_field() {
  local label=$1
  shift
  xwininfo "$@" | awk -F: -v label="$label" '{ sub(/^ +/, "", $1) } $1 == label { gsub(/ /, "", $2); print $2 }'
}

# window_geometry WIN: the window's place on the screen, its size and the
# screen's, as "X Y WIDTH HEIGHT SCREEN-WIDTH SCREEN-HEIGHT".
window_geometry() {
  echo "$(window_field 'Absolute upper-left X' -id "$1") $(window_field 'Absolute upper-left Y' -id "$1")" \
    "$(window_field Width -id "$1") $(window_field Height -id "$1")" \
    "$(window_field Width -root) $(window_field Height -root)"
}

# The window's layout (WINDOW_WIDTH, CLOSE_SIZE, ...): the file the program is
# built from.
# shellcheck source=../../src/app/windowgeometry.env
source "$(dirname "${BASH_SOURCE[0]}")/../../src/app/windowgeometry.env"

# press_close X Y: presses the caption bar's close button of the window whose
# top left corner is at X,Y on the screen.
press_close() {
  local middle=$((CLOSE_SIZE / 2))
  xdotool mousemove --sync $(($1 + WINDOW_WIDTH - CLOSE_RIGHT_GAP - CLOSE_SIZE + middle)) \
    $(($2 + CLOSE_TOP + middle)) click 1
}

# close_by_button WIN PID SECONDS WHAT LOG: presses the close button of the
# program PID's window WIN and fails unless the program ends within SECONDS
# with exit code 0; WHAT names the program in a failure, LOG holds its output.
close_by_button() {
  local code=""
  press_close "$(window_field 'Absolute upper-left X' -id "$1")" \
    "$(window_field 'Absolute upper-left Y' -id "$1")"
  await_exit "$2" "$3" code || fail "$4 is still running $3 s after its close button"
  [ "$code" -eq 0 ] || fail "$4 exited with $code: $(cat "$5")"
}

# fresh_wine_prefix DIR: a new 64-bit Wine prefix in DIR/prefix (exported as
# WINEPREFIX), with nothing of the caller's Wine settings and no Mono, Gecko
# or debug channels. The server starts first, on /dev/null, so that it holds
# none of the caller's output files or pipes; it stays until stop_wine.
fresh_wine_prefix() {
  unset WINEPATH WINEDLLPATH WINEQT_QPA_PLATFORM WINEQT_PLUGIN_PATH WINEQT_QPA_FONTDIR
  export WINEPREFIX=$1/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  own_wine_prefix=$WINEPREFIX
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >/dev/null 2>&1
}

# stop_wine: ends the server of the prefix fresh_wine_prefix made and every
# program still running in it; nothing before that, so that a script that
# stops early never reaches the user's own prefix.
stop_wine() {
  [ -n "${own_wine_prefix:-}" ] && [ "${WINEPREFIX:-}" = "$own_wine_prefix" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}
