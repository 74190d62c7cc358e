#!/usr/bin/env bash
# The page's tests: the protocol's own tests compiled to WebAssembly, the
# page's module against the same exports built natively, and the page in
# Debian's chromium beside simulated controllers. Needs what
# scripts/build-web.sh --test built into BUILD (build-web by default), root
# or unprivileged user namespaces (the device grant lives in a private mount
# namespace), and npm for the pinned puppeteer-core and axe-core.
# Saves docs/screenshot-web.png and docs/screenshot-web-forced-colours.png.
# Ends with "web: N passed, N failed, N skipped".
#   tests/web/run-stage.sh [BUILD]
set -uo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-web}")
scripts/install-deps.sh --test
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0 skipped=0

# Adds a node test run's counts from its closing lines ("# pass N" ...).
count_node() {
  local log=$1 n
  n=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1); passed=$((passed + ${n:-0}))
  n=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1); failed=$((failed + ${n:-0}))
  n=$(sed -n 's/^# skipped \([0-9]*\)$/\1/p' "$log" | tail -n 1); skipped=$((skipped + ${n:-0}))
  # A run that ended before its summary counts as one failure.
  grep -q '^# pass ' "$log" || failed=$((failed + 1))
}

echo "-- the protocol's tests as WebAssembly, in node"
# node's own fetch would take the wasm's path for a URL.
if node --no-experimental-fetch "$build/wasm/tests/protocol_tests_wasm.js" >"$work/gtest.log" 2>&1; then
  n=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$work/gtest.log")
  echo "${n:-0} passed"
  passed=$((passed + ${n:-0}))
else
  tail -n 40 "$work/gtest.log"
  failed=$((failed + 1))
fi

echo "-- the module against the native exports"
# Bounded, so that a case that hangs fails the stage instead of holding it.
BRINDEX_WEB_BUILD=$build timeout -k 10 900 node --test --test-reporter=tap --test-timeout=600000 \
  tests/web/protocol_compare.test.mjs \
  >"$work/compare.log" 2>&1
grep -E '^(not )?ok ' "$work/compare.log"
sed -n '/^not ok/,/^  \.\.\.$/p' "$work/compare.log"
count_node "$work/compare.log"

echo "-- the page in chromium"
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
tests/web/with-device-grant.sh \
  env BRINDEX_WEB_BUILD="$build" timeout -k 10 900 node --test --test-reporter=tap --test-concurrency=1 \
  --test-timeout=240000 tests/web/page.test.mjs tests/web/page_design.test.mjs \
  >"$work/page.log" 2>&1
grep -E "^(not )?ok " "$work/page.log"
sed -n '/^not ok/,/^  \.\.\.$/p' "$work/page.log"
count_node "$work/page.log"
# The pictures of the page that the README shows: the read case's, and the
# forced-colours case's.
for picture in screenshot-web.png screenshot-web-forced-colours.png; do
  [[ -f $build/$picture ]] && cp "$build/$picture" "docs/$picture"
done

echo "web: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
