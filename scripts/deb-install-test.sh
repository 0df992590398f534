#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt-get into a clean
# Debian 12 root (debootstrap --variant=minbase), trekkomat-cli drawing there,
# the window started from it on Xvfb, then removed and purged with apt-get,
# leaving none of the package's files and none of the packages it pulled in.
#
#   scripts/deb-install-test.sh [trekkomat_<version>_<arch>.deb]
#                               (default: the one package in build-deb)
#
# The root is the cached clean root of scripts/lib/debian-root.sh, used
# through an overlay that goes away with the test; the test's mounts (that
# root's, the X socket folder) are never seen by the machine. Downloaded
# packages are kept beside the cached root.
#
# Needs root. Without root or the tools it skips, except under CI=true, where
# that is a failure. Debian packages: debootstrap xvfb xdotool x11-utils
# imagemagick.
set -euo pipefail

me="deb-install-test.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
source "$root/scripts/lib/common.sh"
source "$root/scripts/lib/debian-root.sh"

deb=${1:-}
if [ -z "$deb" ]; then
  debs=("${TREKKOMAT_BUILD_DIR:-$root/build}-deb"/trekkomat_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in ${TREKKOMAT_BUILD_DIR:-$root/build}-deb (run scripts/package-deb.sh)"
  deb=${debs[0]}
fi
[ -f "$deb" ] || fail "no package at $deb"
deb=$(realpath "$deb")

[ "$(id -u)" -eq 0 ] || skip "needs root for debootstrap, chroot and mounts"

private_mounts "$deb"
started=$SECONDS

for tool in debootstrap chroot Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
debian_sources
ready_root

work=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-deb-test.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  close_root "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

open_root "$work" 4g "$archives"
log=$work/apt.log
# apt gives up at once on a package cache that another run's apt holds, so
# runs take turns.
apt_in_root() {
  (
    flock 6
    in_root "$chr" apt-get -y -q "$@"
  ) 6>"$archives.lock" >>"$log" 2>&1 || fail "apt-get $* failed: $(tail -n 15 "$log")"
}
installed_packages() { in_root "$chr" dpkg-query -W -f='${Package}\n' | sort; }

apt_in_root update
step "apt-get update in the root"
before=$(installed_packages)
name=$(dpkg-deb --field "$deb" Package)
cp "$deb" "$chr/tmp/"
apt_in_root install --no-install-recommends "/tmp/$(basename "$deb")"
step "apt-get installed $(basename "$deb") and $(comm -13 <(echo "$before") <(installed_packages) | grep -cvxF "$name") packages it needs"
# What the package put there, for the check after its removal.
in_root "$chr" dpkg-query -L "$name" >"$work/files"

# Byte for byte, the last line break included.
out=$(in_root "$chr" trekkomat-cli --seed 0 --draws 2 && echo .) || fail "trekkomat-cli failed in the root"
want=$'B1 B2 B3 B4 B5 B6\n1 3 11 15 31 40\n4 8 15 19 21 24\n.'
[ "$out" = "$want" ] || fail "trekkomat-cli --seed 0 --draws 2 printed: ${out%.}"
step "trekkomat-cli --seed 0 --draws 2 drew the known series"
# A PDF needs the printout module from the package's private library folder.
in_root "$chr" trekkomat-cli --seed 0 --draws 2 --pdf /tmp/series.pdf >"$work/pdf.log" 2>&1 ||
  fail "trekkomat-cli --pdf failed in the root: $(tail -n 3 "$work/pdf.log")"
[ "$(head -c 5 "$chr/tmp/series.pdf")" = "%PDF-" ] || fail "trekkomat-cli --pdf wrote no PDF"
rm -f "$chr/tmp/series.pdf"
step "trekkomat-cli --pdf found its printout module"

# The window, on an X server of the machine's whose socket folder the root
# sees.
start_xvfb "$work" || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
mkdir -p "$chr/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$chr/tmp/.X11-unix"
in_root "$chr" install -d -m 700 /tmp/runtime-root
in_root "$chr" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/tmp/runtime-root Trekkomat >"$work/app.log" 2>&1 &
app_pid=$!
rc=0
win=$(await_window "$app_pid" 30 --name '^Trekkomat$') || rc=$?
[ "$rc" -ne 1 ] || fail "the installed Trekkomat ended at start: $(cat "$work/app.log")"
[ "$rc" -eq 0 ] || fail "the installed Trekkomat showed no window named Trekkomat: $(cat "$work/app.log")"
size=$(xwininfo -id "$win" | awk -F: '/^ +Width/ { w = $2 } /^ +Height/ { h = $2 } END { gsub(/ /, "", w); gsub(/ /, "", h); print w "x" h }')
[ "$size" = "${WINDOW_WIDTH}x$WINDOW_HEIGHT" ] || fail "the installed Trekkomat's window is $size, not ${WINDOW_WIDTH}x$WINDOW_HEIGHT"
# A painted window has the many colours of its text and pictures; an unpainted
# one has one or two.
import -window "$win" "$work/window.png"
colours=$(convert "$work/window.png" -format %k info:)
[ "$colours" -gt 50 ] || fail "the installed Trekkomat's window looks unpainted ($colours colours)"
# Closed with its own close button, the caption bar's top right corner.
close_by_button "$win" "$app_pid" 10 "the installed Trekkomat" "$work/app.log"
app_pid=""
step "installed Trekkomat showed its ${size} window ($colours colours) and closed with exit code 0"

# dpkg's state of the package, two letters: "ii" installed, "rc" removed with
# its configuration kept, nothing once dpkg has forgotten it.
state() { in_root "$chr" dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null | cut -c1-2 || true; }
# A folder may stay when another package still owns it (/usr/bin); nothing
# else of the package may.
check_gone() {
  local left=() path
  while IFS= read -r path; do
    [ -n "$path" ] && [ "$path" != "/." ] || continue
    [ -e "$chr$path" ] || [ -L "$chr$path" ] || continue
    if [ -d "$chr$path" ] && [ ! -L "$chr$path" ] && in_root "$chr" dpkg-query -S "$path" >/dev/null 2>&1; then
      continue
    fi
    left+=("$path")
  done <"$work/files"
  [ ${#left[@]} -eq 0 ] || fail "left behind after $1: ${left[*]}"
}
apt_in_root remove "$name"
check_gone "apt-get remove"
# The package keeps no configuration, so dpkg forgets it on removal and
# there is nothing for a purge to take; one that kept some gets purged.
purged="nothing was left to purge"
if [ "$(state)" = rc ]; then
  apt_in_root purge "$name"
  purged="apt-get purge took its configuration"
fi
[ -z "$(state)" ] || fail "dpkg still knows $name after remove and purge: '$(state)'"
check_gone "apt-get purge"
step "apt-get remove left none of its $(wc -l <"$work/files") paths; $purged"
apt_in_root autoremove --purge
extra=$(comm -3 <(echo "$before") <(installed_packages) | tr -d '\t' | tr '\n' ' ')
[ -z "$extra" ] || fail "the installed packages differ from before the install: $extra"
step "apt-get autoremove --purge took the packages it pulled in"

echo "$me: passed in $((SECONDS - started)) s"
