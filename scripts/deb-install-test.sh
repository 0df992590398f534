#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt-get into a clean
# Debian 12 root (debootstrap --variant=minbase), trekkomat-cli drawing there,
# the window started from it on Xvfb, then removed and purged with apt-get,
# leaving none of the package's files and none of the packages it pulled in.
#
#   scripts/deb-install-test.sh [trekkomat_<version>_<arch>.deb]
#                               (default: the one package in build-deb)
#
# The root is made once per recipe (the make_root function below, the suite,
# the mirror and debootstrap's version) and kept in
#   ${TREKKOMAT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trekkomat}/debian-<suite>-minbase-<recipe>
# Every run works on an overlay of it (a copy where overlays cannot be
# mounted), so the cached root stays clean; downloaded packages are kept
# beside it. The mirror is the machine's own for its Debian release, from its
# apt sources (TREKKOMAT_DEBIAN_MIRROR overrides it).
#
# The whole test runs in a mount namespace of its own: its mounts (a proc of
# its own for the root, a private devpts, the X socket folder) are never seen
# by the machine and vanish with the test however it ends. The machine's apt
# state and devices are not touched; the root has the device nodes
# debootstrap made in it.
#
# Needs root. Without root or the tools it skips, except under CI=true, where
# that is a failure. Debian packages: debootstrap xvfb xdotool x11-utils
# imagemagick.
set -euo pipefail

me=deb-install-test.sh
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
source "$root/scripts/lib/common.sh"

fail() {
  echo "$me: FAIL: $*" >&2
  exit 1
}
skip() {
  [ "${CI:-}" = "true" ] && fail "$* (not skippable under CI)"
  echo "$me: SKIPPED: $*"
  exit 0
}
step() { echo "$me: $*${started:+ (at $((SECONDS - started)) s)}"; }

deb=${1:-}
if [ -z "$deb" ]; then
  debs=("${TREKKOMAT_BUILD_DIR:-$root/build}-deb"/trekkomat_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in ${TREKKOMAT_BUILD_DIR:-$root/build}-deb (run scripts/package-deb.sh)"
  deb=${debs[0]}
fi
[ -f "$deb" ] || fail "no package at $deb"
deb=$(realpath "$deb")

[ "$(id -u)" -eq 0 ] || skip "needs root for debootstrap, chroot and mounts"

# Everything below runs in a private mount namespace.
if [ -z "${TREKKOMAT_DEB_TEST_NAMESPACE:-}" ]; then
  command -v unshare >/dev/null || skip "unshare is not installed"
  exec env TREKKOMAT_DEB_TEST_NAMESPACE=1 unshare --mount --propagation private -- bash "$0" "$deb"
fi

started=$SECONDS

for tool in debootstrap chroot Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# The machine's own Debian release and its mirrors, as apt sees them.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || skip "cannot tell the Debian release from /etc/os-release"
mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' \
  'Identifier: Packages' 'Component: main' 2>/dev/null |
  awk -v s="$suite" '$2 == s || index($2, s "-") == 1 { print "deb " $1 " " $2 " main" }' | sort -u)
mirror=${TREKKOMAT_DEBIAN_MIRROR:-$(printf '%s\n' "${sources[@]}" | awk -v s="$suite" '$3 == s { print $2; exit }')}
[ -n "$mirror" ] || skip "no apt source for $suite main on this machine"
[ ${#sources[@]} -gt 0 ] || sources=("deb $mirror $suite main")

# Commands inside a root, with the environment of a fresh login.
in_root() {
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
# What the root needs from the machine to run apt and Qt: the address of the
# mirror, its own proc (the window finds itself through /proc/self/exe) and
# a private pseudo-terminal instance for dpkg's log.
mount_root() {
  local dir=$1
  cp /etc/resolv.conf "$dir/etc/resolv.conf" &&
    mount -t proc proc "$dir/proc" &&
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$dir/dev/pts"
}
# Mounts on or under a folder.
mounts_at() { awk -v d="$1" '$2 == d || index($2, d "/") == 1 { print $2 }' /proc/self/mounts; }
unmount_root() {
  local m
  # Deepest first; a lazy unmount for one still busy.
  for m in $(mounts_at "$1" | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}

# The recipe of the cached root: this function, what it is given and the
# debootstrap that runs it (the helpers it calls leave nothing in the root).
# The root is what debootstrap makes, plus the release's full set of apt
# sources and their lists, and dpkg writing without a sync per file, which
# only a throwaway root can afford. Called where a failure does not stop the
# script, so each step says whether it worked.
make_root() {
  local dir=$1 rc=0
  debootstrap --variant=minbase "$suite" "$dir" "$mirror" &&
    printf '%s\n' "${sources[@]}" >"$dir/etc/apt/sources.list" &&
    echo force-unsafe-io >"$dir/etc/dpkg/dpkg.cfg.d/trekkomat-test-unsafe-io" &&
    mount_root "$dir" || return 1
  in_root "$dir" apt-get update -qq && in_root "$dir" apt-get clean || rc=1
  unmount_root "$dir"
  rm -f "$dir/etc/resolv.conf"
  return $rc
}
recipe=$( (
  declare -f make_root
  printf '%s\n' "$suite" "$mirror" "${sources[@]}"
  dpkg-query -W -f='${Version}' debootstrap
) | sha256sum | cut -c1-12)
cache=${TREKKOMAT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trekkomat}
base=$cache/debian-$suite-minbase-$recipe
archives=$cache/debian-$suite-archives
mkdir -p "$cache" "$archives/partial"

# One run makes the root while others wait; a run keeps a shared lock on the
# root it uses, so cleaning up other recipes never pulls one from under it.
exec 8>"$cache/.debian-root.lock"
flock 8
if [ ! -f "$base.ready" ]; then
  step "making a clean $suite root from $mirror (once per recipe)"
  rm -rf "$base"
  if ! make_root "$base" >"$cache/debian-$suite-minbase.log" 2>&1; then
    unmount_root "$base"
    [ -n "$(mounts_at "$base")" ] || rm -rf "$base"
    fail "making the root failed: $(tail -n 5 "$cache/debian-$suite-minbase.log")"
  fi
  touch "$base.ready"
  step "made $base"
else
  step "reusing $base"
fi
exec 7>"$base.lock"
flock -s 7
for old in "$cache"/debian-"$suite"-minbase-*.ready; do
  old=${old%.ready}
  [ "$old" = "$base" ] || [ ! -d "$old" ] && continue
  (flock -n -x 9 && rm -rf "$old" "$old.ready" "$old.lock") 9>"$old.lock" || true
done
flock -u 8

work=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-deb-test.XXXXXX")
chr=$work/root
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  unmount_root "$work"
  # Never delete through a mount that is still there: two of them are the
  # machine's X socket folder and the package cache.
  if [ -n "$(mounts_at "$work")" ]; then
    echo "$me: warning: left $work in place, it still has mounts" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The root's writes go to memory: dpkg unpacking some ninety packages is
# several times faster there than on a shared disk.
mount -t tmpfs -o size=4g,mode=755 tmpfs "$work" || step "no memory file system here; the root's changes go to disk"
mkdir -p "$chr" "$work/upper" "$work/overlay"
if ! mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay" "$chr" 2>/dev/null; then
  step "no overlay here; copying the root"
  cp -a "$base/." "$chr/"
fi
mount_root "$chr"
mount --bind "$archives" "$chr/var/cache/apt/archives"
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
[ "$size" = 715x596 ] || fail "the installed Trekkomat's window is $size, not 715x596"
# A painted window has the many colours of its text and pictures; an unpainted
# one has one or two.
import -window "$win" "$work/window.png"
colours=$(convert "$work/window.png" -format %k info:)
[ "$colours" -gt 50 ] || fail "the installed Trekkomat's window looks unpainted ($colours colours)"
# Closed with its own close button, the caption bar's top right corner.
read -r win_x win_y < <(xwininfo -id "$win" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 } END { print x + 0, y + 0 }')
xdotool mousemove --sync $((win_x + 701)) $((win_y + 12)) click 1
await_exit "$app_pid" 10 || fail "the installed Trekkomat is still running after its close button"
app_pid=""
[ "$exit_code" -eq 0 ] || fail "the installed Trekkomat exited with $exit_code: $(cat "$work/app.log")"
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
