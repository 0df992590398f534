#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan + libFuzzer) in build-fuzz
# and runs each for a bounded time from a copy of its seed corpus. A crash, a
# timeout, a leak, an out-of-memory or any sanitizer report fails the script.
#
#   scripts/fuzz.sh [target...]      (default: every target)
#   FUZZ_SECONDS=60                  time per target
#   TREKKOMAT_FUZZ_BUILD_DIR=...     build folder (default build-fuzz)
#
# New inputs the fuzzer finds stay in a temporary folder: the corpus in the
# repository only changes by hand. A failing input is copied to
# $FUZZ_ARTIFACTS (default build-fuzz/artifacts) so it can be replayed with
#   build-fuzz/fuzz/<target> <file>
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TREKKOMAT_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
artifacts=${FUZZ_ARTIFACTS:-$build/artifacts}
all_targets=(fuzz_languagefile fuzz_delimitedtext fuzz_fieldvalue fuzz_draw fuzz_gridmodel fuzz_gridsort fuzz_seriesreader)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found (Debian packages: clang libclang-rt-14-dev)" >&2
  exit 1
fi

(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
cmake --build "$build" --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

# UBSan findings abort (the code is built with -fno-sanitize-recover), so
# libFuzzer sees them as crashes; ASan's leak check runs after every input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

failed=()
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$target"
  corpus="$work/$target/corpus"
  mkdir -p "$corpus" "$work/$target/artifacts"
  [ -d "$seeds" ] && cp -R "$seeds"/. "$corpus"/
  echo "== $target: ${seconds}s from $(find "$corpus" -type f | wc -l) seeds"
  log="$work/$target/log"
  # -fork would survive a finding and keep going; a single process stops at
  # the first one, which is what a gate wants.
  if "$build/fuzz/$target" "$corpus" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  else
    echo "!! $target failed; last lines of its log:" >&2
    tail -n 60 "$log" >&2
    cp -R "$work/$target/artifacts"/. "$artifacts"/ 2>/dev/null || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (inputs in $artifacts)" >&2
  exit 1
fi
echo "fuzz.sh: ${#targets[@]} targets, ${seconds}s each, no findings"
