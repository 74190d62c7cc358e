#!/usr/bin/env bash
# Builds Brindex and runs every test: once in a normal build (build/),
# once with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON

passed=0
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DBRINDEX_BUILD_TESTS=ON -DBRINDEX_WERROR="$werror" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") | tee "$dir/ctest.log"
  # A failing suite has ended the script already (pipefail); count what ran.
  local ran
  ran=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$dir/ctest.log")
  passed=$((passed + ran))
}

echo "== normal build"
run_suite build
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
run_suite build-asan -DBRINDEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== Fuzzing the reception path (clang, libFuzzer), 1,000,000 inputs"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRINDEX_BUILD_FUZZERS=ON -DBRINDEX_BUILD_TESTS=OFF \
  -DBRINDEX_WERROR="$werror" >/dev/null
cmake --build build-fuzz -j "$jobs" --target reception_fuzzer
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
fuzz_log=build-fuzz/reception_fuzzer.log
if ! QT_QPA_PLATFORM=offscreen build-fuzz/tests/fuzz/reception_fuzzer -runs=1000000 -max_len=8192 \
    -artifact_prefix=build-fuzz/ "$fuzz_work" tests/fuzz/corpus >"$fuzz_log" 2>&1; then
  tail -n 60 "$fuzz_log"
  exit 1
fi
grep -E '^(INFO: Seed|Done)' "$fuzz_log"
passed=$((passed + 1))

# Both suites and the fuzz run, in the closing line CI reads.
echo "tests: $passed passed, 0 failed"
