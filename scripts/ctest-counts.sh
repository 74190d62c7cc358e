#!/usr/bin/env bash
# Reads a ctest run's log and prints "PASSED SKIPPED". ctest counts a skipped
# test (exit 77, GTEST_SKIP) among the passed ones and lists it under "did
# not run"; here it counts as skipped. A log without the closing line of a
# run in which every test passed is refused with a message.
#   scripts/ctest-counts.sh CTEST_LOG
set -euo pipefail
log=$1
total=$(sed -n 's/^[0-9]*% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log")
[[ -n $total ]] || { echo "ctest-counts: no run in which every test passed in $log" >&2; exit 1; }
skipped=$(sed -n '/^The following tests did not run:/,$p' "$log" | grep -c ' (Skipped)$' || true)
echo "$((total - skipped)) $skipped"
