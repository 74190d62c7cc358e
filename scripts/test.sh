#!/usr/bin/env bash
# Builds Brindex and runs every test: once in a normal build (build/),
# once with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DBRINDEX_BUILD_TESTS=ON -DBRINDEX_WERROR="$werror" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== normal build"
run_suite build
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
run_suite build-asan -DBRINDEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
