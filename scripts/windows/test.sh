#!/usr/bin/env bash
# Builds the cross-built QtTest suite and runs it under Wine: the "windows"
# test preset in the Windows build folder, every test program in one fresh
# Wine prefix made for this run in a temporary folder and removed afterwards,
# with its server kept up between the programs (a fresh prefix per program,
# which plain `ctest` in the build folder gives, costs several seconds each).
#
#   bash scripts/windows/test.sh [BUILD_DIR] [CTEST ARGS...]
#
# BUILD_DIR defaults to build-win in the repository (scripts/windows/build.sh
# makes it). Exit code: ctest's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/lib/common.sh"
build=${1:-$root/build-win}
[ $# -gt 0 ] && shift
[ -f "$build/CTestTestfile.cmake" ] || {
  echo "test.sh: $build is not a configured build folder (run scripts/windows/build.sh)" >&2
  exit 2
}
cmake --build "$build" --parallel "${TREKKOMAT_JOBS:-$(nproc)}"
command -v wine >/dev/null || {
  echo "test.sh: wine is not installed (Debian: wine wine64)" >&2
  exit 2
}

# A prefix without printers: Wine would offer the test spooler's queue (its
# CUPS_SERVER) as the default printer, and the suite checks what a Windows
# program says without one. The end-to-end run prints.
unset CUPS_SERVER CUPS_SERVERROOT LPDEST PRINTER TREKKOMAT_TEST_CUPS

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-wine-tests.XXXXXX")
cleanup() {
  stop_wine
  rm -rf "$tmp"
}
trap cleanup EXIT

started=$(date +%s.%N)
fresh_wine_prefix "$tmp"
touch "$WINEPREFIX/.trekkomat-ready" # wine-run.sh then leaves the start to us
echo "test.sh: Wine prefix $WINEPREFIX ready in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"

rc=0
(cd "$root" && ctest --preset windows --test-dir "$build" "$@") || rc=$?
exit "$rc"
