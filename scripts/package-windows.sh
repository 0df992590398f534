#!/usr/bin/env bash
# Builds the Windows installer Trekkomat-<version>-setup-win64.exe with NSIS
# from the ready folder of scripts/windows/build.sh (its zip unpacked), beside
# the zip in build-win/deploy, then checks it: 64-bit, and the version records of the
# installer and of the uninstaller inside it. The installer's path is the
# last line of the output.
#
#   bash scripts/package-windows.sh [ZIP]
#
# ZIP is a zip build.sh has made (its last line); the ready folder beside it
# is packaged as it is. Without ZIP, build.sh runs first. Installs the Debian
# packages it needs when they are missing (as root, or through sudo). makensis
# warnings are errors. scripts/windows/installer-test.sh then installs,
# starts and uninstalls it under Wine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/common.sh"
mingw=x86_64-w64-mingw32
packages=(nsis binutils-mingw-w64-x86-64)

say() { echo "package-windows.sh: $*" >&2; }
die() {
  say "error: $*"
  exit 1
}

install_missing "${packages[@]}"
zip=${1:-}
if [ -z "$zip" ]; then
  zip=$(bash "$root/scripts/windows/build.sh" | tail -n 1)
fi
[ -f "$zip" ] || die "no zip $zip (scripts/windows/build.sh makes it)"
zip=$(realpath "$zip")
ready=${zip%.zip}
deploy=$(dirname "$zip")
build=$(dirname "$deploy")
scripts=$build/installer
[ -f "$ready/Trekkomat.exe" ] || die "no ready folder $ready beside the zip"
[ -f "$scripts/trekkomat.nsh" ] && [ -f "$scripts/setup.nsi" ] ||
  die "no installer scripts in $scripts (the Windows build's configure step writes them)"
# The paths go into NSIS strings and, for the uninstaller's copy, a shell
# command: nothing that either would read as more than a name.
[[ "$build" =~ ^[A-Za-z0-9._+/\ -]+$ ]] || die "the build folder's path $build has characters NSIS would misread"

version=$(sed -n 's/^!define RELEASE_VERSION "\(.*\)"$/\1/p' "$scripts/trekkomat.nsh")
file_version=$(sed -n 's/^!define FILE_VERSION "\(.*\)"$/\1/p' "$scripts/trekkomat.nsh")
[ -n "$version" ] && [ -n "$file_version" ] || die "no versions in $scripts/trekkomat.nsh"
[ "$(basename "$ready")" = "Trekkomat-$version-win64" ] ||
  die "$(basename "$ready") is not the ready folder of version $version"
setup=$deploy/Trekkomat-$version-setup-win64.exe

# The ready folder as two macros: one puts down each file, the other removes
# each again and then the folders, deepest first. The uninstaller so takes
# away exactly what the installer put down, and nothing a user added.
mapfile -t files < <(cd "$ready" && find . -type f -printf '%P\n' | LC_ALL=C sort)
mapfile -t folders < <(cd "$ready" && find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort -r)
for name in "${files[@]}" "${folders[@]}"; do
  [[ "$name" =~ ^[A-Za-z0-9._+/-]+$ ]] || die "$ready/$name: a name the install scripts do not take"
done
win() { printf '%s' "${1//\//\\}"; }
{
  echo '!macro TREKKOMAT_INSTALL_FILES'
  current=none
  for name in "${files[@]}"; do
    folder=$(dirname "$name")
    if [ "$folder" != "$current" ]; then
      if [ "$folder" = . ]; then
        echo '  SetOutPath "$INSTDIR"'
      else
        echo "  SetOutPath \"\$INSTDIR\\$(win "$folder")\""
      fi
      current=$folder
    fi
    echo "  File \"$ready/$name\""
  done
  echo '!macroend'
  echo '!macro TREKKOMAT_REMOVE_FILES'
  for name in "${files[@]}"; do echo "  Delete \"\$INSTDIR\\$(win "$name")\""; done
  for name in "${folders[@]}"; do echo "  RMDir \"\$INSTDIR\\$(win "$name")\""; done
  echo '!macroend'
} >"$scripts/files.nsh"

nsis() {
  (cd "$scripts" && makensis -WX -V2 -INPUTCHARSET UTF8 "$@") >&2 || die "makensis $* failed"
}
rm -f "$scripts/uninstall.exe" "$scripts/writer.exe" "$setup"
say "uninstall.exe"
nsis -DFILES=files.nsh -DUNINSTALLER="$scripts/uninstall.exe" -DWRITER="$scripts/writer.exe" uninstall.nsi
rm -f "$scripts/writer.exe"
[ -s "$scripts/uninstall.exe" ] || die "makensis wrote no uninstaller"
bytes=$(cd "$ready" && stat -c %s "${files[@]}" | awk '{ s += $1 } END { print s }')
size_kb=$(((bytes + $(stat -c %s "$scripts/uninstall.exe") + 1023) / 1024))
say "$(basename "$setup")"
nsis -DFILES=files.nsh -DUNINSTALLER="$scripts/uninstall.exe" -DSIZE_KB="$size_kb" -DOUTFILE="$setup" setup.nsi
[ -s "$setup" ] || die "makensis wrote no $setup"

# Both programs are 64-bit and say what they are in their version records.
# The tools' output is read whole before it is searched: grep -q stops at its
# first match, and the writer killed by the closed pipe would fail the check.
check() {
  local file=$1 description=$2 name=$3 header resources fields want
  header=$($mingw-objdump -f "$file")
  grep -q 'file format pei-x86-64' <<<"$header" || die "$name is not a 64-bit Windows program"
  resources=$($mingw-windres -i "$file" -O rc)
  fields=$(sed -n 's/^ *VALUE "\([A-Za-z]*\)", "\(.*\)"$/\1=\2/p' <<<"$resources")
  for want in "CompanyName=Trekkomat" "FileDescription=$description" "FileVersion=$file_version" \
    "OriginalFilename=$name" "ProductName=Trekkomat"; do
    grep -qxF "$want" <<<"$fields" || die "$name's version record lacks $want: $(tr '\n' ' ' <<<"$fields")"
  done
  grep -q "FILEVERSION ${file_version//./, }\$" <<<"$resources" ||
    die "$name's fixed file version is not $file_version"
  say "$name: $(tr '\n' ';' <<<"$fields" | sed 's/;$//; s/;/; /g')"
}
check "$scripts/uninstall.exe" "Trekkomat Uninstaller" uninstall.exe
check "$setup" "Trekkomat Setup" "$(basename "$setup")"

say "$(basename "$setup"): $(stat -c %s "$setup") bytes, installs $size_kb KiB"
echo "$setup"
