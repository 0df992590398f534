#!/usr/bin/env bash
# Builds the "asan" preset (AddressSanitizer + UndefinedBehaviorSanitizer,
# build-asan) and runs the whole test suite in it. Any sanitizer report fails
# the test that triggered it, and so this script.
#
#   scripts/sanitizers.sh [extra ctest arguments]
#
# LeakSanitizer needs to stop the process with ptrace at exit; where that is
# refused (a debugger or strace attached, some containers) leak checking is
# switched off with a notice, and everything else still runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-asan
jobs=$(nproc)

cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$jobs"

# Third-party libraries only: our own code never goes into this file.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# Huge requests must fail the way they do without the sanitizer (the code
# handles std::bad_alloc) instead of aborting inside the allocator.
asan_common="halt_on_error=1:abort_on_error=0:allocator_may_return_null=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

leaks=1
probe=$(ASAN_OPTIONS="$asan_common:detect_leaks=1" "$build/src/cli/trekkomat-cli" --version 2>&1 >/dev/null) || true
if grep -q "LeakSanitizer has encountered a fatal error" <<<"$probe"; then
  echo "sanitizers.sh: NOTICE: LeakSanitizer cannot run here (ptrace refused);" \
       "leak checking is OFF for this run, address and UB checks stay on." >&2
  leaks=0
fi
export ASAN_OPTIONS="$asan_common:detect_leaks=$leaks"

echo "sanitizers.sh: ASAN_OPTIONS=$ASAN_OPTIONS"
# The preset leaves out the window end to end: that is the program as built
# for users, run once by the test command; under the sanitizers it would only
# be slower.
ctest --preset asan --parallel "$jobs" "$@"
