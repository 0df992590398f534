#!/usr/bin/env bash
# Start at the window's cap (8,333,332 draws of 6 of 45) in CPU time: this
# tree's bench_start against one built from an earlier commit, in one run,
# taking turns, best of RUNS each, and prints the ratio.
#
#   bash bench/start_vs_before.sh BEFORE_BENCH_START [BENCH_START]
#
# BEFORE_BENCH_START is bench/bench_start.cpp of this tree built against the
# earlier sources (the program only drives the window, whose interface it
# shares). Environment: DRAWS (8333332), RUNS (5), MAX_RATIO (unset: report
# only; set: exit 1 when the ratio is above it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
before=${1:?usage: start_vs_before.sh BEFORE_BENCH_START [BENCH_START]}
after=${2:-$root/build/bench/bench_start}
draws=${DRAWS:-8333332}
runs=${RUNS:-5}

cpu_of() {  # the Start click's CPU seconds of one run of $1
    "$1" "$draws" | awk '/^Start click CPU time/ { print $5 }'
}

best_before="" best_after=""
for _ in $(seq "$runs"); do
    for side in before after; do
        if [ "$side" = before ]; then t=$(cpu_of "$before"); else t=$(cpu_of "$after"); fi
        [ -n "$t" ] || { echo "no CPU time from the $side program" >&2; exit 1; }
        best=best_$side
        if [ -z "${!best}" ] || [ "$(echo "$t < ${!best}" | bc -l)" = 1 ]; then
            printf -v "$best" '%s' "$t"
        fi
    done
done
ratio=$(echo "$best_after / $best_before" | bc -l)
printf 'Start of %s draws, CPU: before %.3f s, now %.3f s, ratio %.2f\n' \
    "$draws" "$best_before" "$best_after" "$ratio"
if [ -n "${MAX_RATIO:-}" ] && [ "$(echo "$ratio > $MAX_RATIO" | bc -l)" = 1 ]; then
    echo "above $MAX_RATIO" >&2
    exit 1
fi
