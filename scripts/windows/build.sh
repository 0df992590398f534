#!/usr/bin/env bash
# Builds the 64-bit Windows programs (Trekkomat.exe, trekkomat-cli.exe and
# the test programs) with MinGW-w64 against Qt for Windows, then the ready
# folder and zip a user unpacks and starts. Prints the zip's path as the last
# line.
#
#   bash scripts/windows/build.sh
#
# Run on Debian 12 as root or with sudo: installs what is missing first.
# Qt comes from scripts/windows/qt.sh (the shared ready copy, or a build from
# Debian's source of about half an hour the first time). Everything else
# goes into the repository's build-win folder (TREKKOMAT_WIN_BUILD_DIR):
#   build-win/                                      the CMake build
#   build-win/deploy/Trekkomat-<version>-win64/     the ready folder
#   build-win/deploy/Trekkomat-<version>-win64.zip  the same, zipped
# Under CI=true, warnings are errors. scripts/windows/test.sh then runs the
# tests under Wine, scripts/windows/e2e.sh the zipped program.
set -euo pipefail

# All in one function, so that bash has read the whole script before it
# starts: a checkout during the build must not change what it does next.
main() {
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  root=$(cd "$here/../.." && pwd)
  source "$root/scripts/lib/common.sh"
  build=${TREKKOMAT_WIN_BUILD_DIR:-$root/build-win}
  jobs=${TREKKOMAT_JOBS:-$(nproc)}
  mingw=x86_64-w64-mingw32

  packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    cmake ninja-build qt6-base-dev
    # Qt's Dutch texts for the Dutch window: the files are the same for every
    # platform, and Debian's are of the same Qt version.
    qt6-translations-l10n
    # Wine for the tests and the end-to-end run; the X libraries and fonts are
    # only recommended by Debian's Wine but needed for windows on Xvfb.
    wine wine64 fonts-wine fonts-liberation
    libxrender1 libxrandr2 libxinerama1 libxcursor1 libxi6 libxcomposite1 libxfixes3
    xvfb xdotool x11-utils xauth
  )

  say() { echo "build.sh: $*" >&2; }

  install_missing "${packages[@]}"
  qt=$(bash "$here/qt.sh" | tail -n 1)
  [ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || {
    say "qt.sh gave no Qt prefix"
    exit 1
  }

  werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  # A changed Qt recipe gives a new prefix, which an existing build folder
  # would not pick up: the toolchain is read on the first configure only.
  fresh=()
  if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$build/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DTREKKOMAT_WERROR=$werror -DTREKKOMAT_BUILD_BENCH=ON >&2
  cmake --build "$build" --parallel "$jobs" >&2

  # The zip is named after the project's version, major.minor.patch.
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=\([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$build/CMakeCache.txt")
  [ -n "$version" ] || {
    say "no project version in $build/CMakeCache.txt"
    exit 1
  }
  name=Trekkomat-$version-win64
  deploy=$build/deploy
  folder=$deploy/$name
  rm -rf "$folder" "$deploy/$name.zip"
  mkdir -p "$folder/platforms" "$folder/styles" "$folder/examples" "$folder/translations"

  # The command line's printout module sits beside it, as it does in the
  # build folder.
  cp "$build/Trekkomat.exe" "$build/trekkomat-cli.exe" "$build/trekkomat-printout.dll" "$folder/"
  cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  # The window looks for Qt's translations in this folder beside the program.
  cp /usr/share/qt6/translations/qtbase_nl.qm "$folder/translations/"

  # Every DLL the programs and plugins import, and what those import in turn,
  # from Qt or the MinGW runtime; the rest (kernel32, user32, ...) is Windows'.
  gcc_runtime=$(dirname "$($mingw-g++-posix -print-file-name=libstdc++-6.dll)")
  pthread_runtime=$(dirname "$($mingw-g++-posix -print-file-name=libwinpthread-1.dll)")
  search=("$qt/bin" "$gcc_runtime" "$pthread_runtime")
  imports() { $mingw-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
  queue=("$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll)
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
      [ -f "$folder/$dll" ] && continue
      for dir in "${search[@]}"; do
        # Import names are case-insensitive on Windows.
        found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)
        if [ -n "$found" ]; then
          cp "$found" "$folder/$dll"
          queue+=("$folder/$dll")
          break
        fi
      done
    done < <(imports "$file")
  done
  for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$folder/$dll" ] || {
      say "$dll is missing from the ready folder"
      exit 1
    }
  done

  # Debug information is most of the MinGW runtime's size and of no use to a
  # user.
  $mingw-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll

  # Beside the program an english.lng would replace the Dutch texts, so the
  # translation ships as an example to copy there.
  cp "$root/lang/english.lng" "$folder/examples/"
  sed 's/$/\r/' >"$folder/README.txt" <<EOF
Trekkomat $version for 64-bit Windows

Trekkomat draws random lottery number series. Start Trekkomat.exe from this
folder: it needs nothing installed, only the DLLs and the platforms, styles
and translations folders beside it.

The window's texts are Dutch. For English texts, copy examples\\english.lng
into this folder, beside Trekkomat.exe, and start the program again.

trekkomat-cli.exe draws the same series from a command prompt, for example
  trekkomat-cli.exe --count 6 --highest 45 --draws 10
  trekkomat-cli.exe --seed 1 --draws 1000 --html series.html
See trekkomat-cli.exe --help for all options.
EOF

  (cd "$deploy" && cmake -E tar cf "$name.zip" --format=zip "$name")
  say "ready folder $folder"
  echo "$deploy/$name.zip"
}

main "$@"
