#!/usr/bin/env bash
# Makes Qt 6.4.2 for 64-bit Windows (MinGW-w64) available and prints its
# prefix as the last line of its output.
#
#   bash scripts/windows/qt.sh [--from-source]
#
# The result lives outside the repository, in
#   ${TREKKOMAT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trekkomat}/qt6.4.2-mingw64-<recipe>
# where <recipe> is a hash of this script, the source fix and the MinGW
# toolchain file, so a changed recipe gives a new folder and an unchanged one
# is reused as it is.
#
# Where it comes from, first that applies:
#   1. the folder above, when a previous run finished it;
#   2. ../shared/cache/qt6.4.2-mingw64.tar.xz beside the repository (or
#      $TREKKOMAT_QT_ARCHIVE), a ready result of the same recipe, unpacked
#      after its sha256 checks out;
#   3. Debian's own source package of qt6-base, the version of the host Qt
#      whose moc, rcc and uic the cross build uses, built here: about half an
#      hour on 2 cores. --from-source (or TREKKOMAT_QT_FROM_SOURCE=1) skips 2.
#
# Needs root (or sudo) only to install missing Debian packages and, when the
# machine has no deb-src entry for its Debian suites, to add one in
# /etc/apt/sources.list.d/trekkomat-deb-src.{sources,list}.
set -euo pipefail

# All in one function, so that bash has read the whole script before it
# starts: a checkout that changes this file during the half-hour build must
# not change what the running build does next.
main() {
  qt_version=6.4.2
  archive_sha256=be4510207cd2f510c9a546fb8ba60e2bf361a8347a6af21299e5b59ca155c2d6

  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  root=$(cd "$here/../.." && pwd)
  source "$root/scripts/lib/common.sh"
  toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
  fix=$here/qt6.4.2-windows-no-opengl.patch
  archive=$(realpath -m "${TREKKOMAT_QT_ARCHIVE:-$root/../shared/cache/qt$qt_version-mingw64.tar.xz}")
  from_source=${TREKKOMAT_QT_FROM_SOURCE:-0}
  [ "${1:-}" = "--from-source" ] && from_source=1

  say() { echo "qt.sh: $*" >&2; }
  die() {
    say "error: $*"
    exit 1
  }

  # The recipe is this file, the source fix and the toolchain; the host Qt's
  # exact Debian version goes in too, since the cross build uses its tools.
  install_missing qt6-base-dev
  host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
  recipe=$(cat "${BASH_SOURCE[0]}" "$fix" "$toolchain" <(echo "$host_qt") | sha256sum | cut -c1-12)
  cache=${TREKKOMAT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trekkomat}
  prefix=$cache/qt$qt_version-mingw64-$recipe
  stamp=$prefix/.trekkomat-recipe

  mkdir -p "$cache"
  # Two builds at once (a developer and CI, two worktrees) wait for each other
  # instead of filling the same folder.
  exec 8>"$cache/.qt.lock"
  flock 8

  if [ -f "$stamp" ]; then
    say "reusing $prefix"
    echo "$prefix"
    exit 0
  fi

  work=$(mktemp -d "$cache/.qt-work.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  staging=$work/prefix

  unpack_archive() {
    say "checking $archive"
    echo "$archive_sha256  $archive" | sha256sum --check --status || {
      say "warning: $archive does not have the expected sha256; building from source instead"
      return 1
    }
    install_missing xz-utils
    tar -xJf "$archive" -C "$work"
    [ -f "$work/qt6-mingw64/lib/cmake/Qt6/qt.toolchain.cmake" ] || die "$archive holds no qt6-mingw64/ prefix"
    mv "$work/qt6-mingw64" "$staging"
  }

  # A deb-src line for every deb line of the machine's own Debian suites, in a
  # file of our own, unless the machine already has a source entry for them.
  ensure_deb_src() {
    local codename f lists=() sources=()
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || die "cannot tell the Debian release from /etc/os-release"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && lists+=("$f")
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sources+=("$f")
    done

    # Existing source entries for our suites, in either format.
    if cat /dev/null "${lists[@]}" | awk -v c="$codename" '
        $1 == "deb-src" { for (i = 2; i <= NF; i++) if ($i ~ "^" c "([-/]|$)") found = 1 }
        END { exit !found }'; then
      return 0
    fi
    if cat /dev/null "${sources[@]}" | awk -v c="$codename" '
        BEGIN { RS = ""; FS = "\n" }
        { src = 0; suite = 0; off = 0
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^Types:/ && $i ~ /deb-src/) src = 1
            if ($i ~ /^Suites:/ && $i ~ " " c "([-/ ]|$)") suite = 1
            if ($i ~ /^Enabled:[ \t]*no/) off = 1
          }
          if (src && suite && !off) found = 1 }
        END { exit !found }'; then
      return 0
    fi

    local one_line deb822
    one_line=$(cat /dev/null "${lists[@]}" | awk -v c="$codename" '
        $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ "^" c "([-/]|$)") { $1 = "deb-src"; print; next } }')
    deb822=$(cat /dev/null "${sources[@]}" | awk -v c="$codename" '
        BEGIN { RS = ""; FS = "\n"; ORS = "\n\n" }
        { deb = 0; suite = 0; off = 0
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
            if ($i ~ /^Suites:/ && $i ~ " " c "([-/ ]|$)") suite = 1
            if ($i ~ /^Enabled:[ \t]*no/) off = 1
          }
          if (!deb || !suite || off) next
          out = ""
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^#/) continue
            if ($i ~ /^Types:/) $i = "Types: deb-src"
            out = out $i "\n"
          }
          printf "%s\n", out }')
    [ -n "$one_line$deb822" ] || die "no deb entry for $codename in /etc/apt to derive a deb-src entry from"
    if [ -n "$one_line" ]; then
      say "adding /etc/apt/sources.list.d/trekkomat-deb-src.list"
      printf '# Added by trekkomat scripts/windows/qt.sh to fetch Debian source packages.\n%s\n' \
        "$one_line" | as_root tee /etc/apt/sources.list.d/trekkomat-deb-src.list >/dev/null
    fi
    if [ -n "$deb822" ]; then
      say "adding /etc/apt/sources.list.d/trekkomat-deb-src.sources"
      printf '# Added by trekkomat scripts/windows/qt.sh to fetch Debian source packages.\n%s\n' \
        "$deb822" | as_root tee /etc/apt/sources.list.d/trekkomat-deb-src.sources >/dev/null
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  }

  build_from_source() {
    install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
      cmake ninja-build xz-utils perl patch
    ensure_deb_src
    # The source of exactly the host Qt's version: moc, rcc and uic of the
    # host must match the libraries they generate code for.
    # Only the upstream tarball is used, and every Debian revision of 6.4.2
    # shares it, so another revision will do when the mirror has moved on.
    say "fetching the source of qt6-base $host_qt"
    (cd "$work" && apt-get source --download-only -qq "qt6-base=$host_qt" 2>"$work/source.log") ||
      (cd "$work" && apt-get source --download-only -qq qt6-base 2>>"$work/source.log") || {
      cat "$work/source.log" >&2
      die "apt-get source qt6-base failed"
    }
    local orig
    orig=$(ls "$work"/qt6-base_"$qt_version"+*.orig.tar.* 2>/dev/null | head -n 1)
    [ -n "$orig" ] || die "the source package is not Qt $qt_version: $(ls "$work")"
    mkdir "$work/src"
    tar -xf "$orig" -C "$work/src" --strip-components=1
    # Debian's own patches are for its Linux build; only the fix that the
    # Windows platform plugin needs without OpenGL is applied.
    patch -d "$work/src" -p1 --forward --batch --quiet <"$fix" || die "the source fix does not apply"

    local nproc_=${TREKKOMAT_JOBS:-$(nproc)}
    say "configuring"
    cmake -S "$work/src" -B "$work/build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
      -DCMAKE_INSTALL_PREFIX="$staging" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
      -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
      -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF \
      -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
      -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
      >"$work/configure.log" 2>&1 || {
      tail -n 40 "$work/configure.log" >&2
      die "configuring Qt failed"
    }
    say "building with $nproc_ jobs (about half an hour on 2 cores)"
    cmake --build "$work/build" --parallel "$nproc_" >"$work/build.log" 2>&1 || {
      tail -n 40 "$work/build.log" >&2
      die "building Qt failed"
    }
    cmake --install "$work/build" >"$work/install.log" 2>&1 || {
      tail -n 20 "$work/install.log" >&2
      die "installing Qt failed"
    }
  }

  started=$(date +%s)
  if [ "$from_source" != "1" ] && [ -f "$archive" ] && unpack_archive; then
    how="unpacked from $archive"
  else
    build_from_source
    how="built from Debian's source package in $(($(date +%s) - started)) s"
  fi

  for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6PrintSupport.dll bin/Qt6Test.dll \
    plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
    plugins/styles/qwindowsvistastyle.dll lib/cmake/Qt6/qt.toolchain.cmake; do
    [ -f "$staging/$f" ] || die "the result lacks $f"
  done
  printf 'recipe %s\n%s\n' "$recipe" "$how" >"$staging/.trekkomat-recipe"
  rm -rf "$prefix"
  mv "$staging" "$prefix"
  say "$how"
  echo "$prefix"
}

main "$@"
