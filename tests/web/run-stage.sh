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

# Runs a node test run (COMMAND, with TAP on its output) into LOG, shows its
# cases and failures, and adds its counts from its closing lines ("# pass N"
# ...). A run that ended before its summary counts as one failure, and the
# end of its log says why: the log goes with this stage's temporary folder.
#   run_node LOG COMMAND...
run_node() {
  local log=$1 n status=0 run_failed
  shift
  "$@" >"$log" 2>&1 || status=$?
  grep -E '^(not )?ok ' "$log"
  sed -n '/^not ok/,/^  \.\.\.$/p' "$log"
  n=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1); passed=$((passed + ${n:-0}))
  run_failed=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1); failed=$((failed + ${run_failed:-0}))
  n=$(sed -n 's/^# skipped \([0-9]*\)$/\1/p' "$log" | tail -n 1); skipped=$((skipped + ${n:-0}))
  # node itself failing (a bad option, a module that does not load) leaves
  # no summary, or one with no failure in it.
  if ! grep -q '^# pass ' "$log" || ((status != 0 && ${run_failed:-0} == 0)); then
    echo "node ended with status $status and no failing case in a summary; the end of its log:"
    tail -n 40 "$log"
    failed=$((failed + 1))
  fi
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
# Bounded, so that a run that hangs fails the stage instead of holding it;
# each case has its own bound in its file.
run_node "$work/compare.log" env BRINDEX_WEB_BUILD="$build" timeout -k 10 900 node --test --test-reporter=tap \
  tests/web/protocol_compare.test.mjs

echo "-- fork beside umockdev's preload, as chromium does under the controller host"
if guard=$(LD_PRELOAD="$build/native/tests/libumockdev_fork_guard.so" timeout -k 10 300 \
  umockdev-wrapper "$build/native/tests/fork_guard_check" 2>&1); then
  echo "$guard"
  passed=$((passed + 1))
else
  echo "$guard"
  failed=$((failed + 1))
fi

echo "-- the page in chromium"
if ! (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
  echo "npm ci of the page tests' packages failed"
  failed=$((failed + 1))
fi
run_node "$work/page.log" tests/web/with-device-grant.sh \
  env BRINDEX_WEB_BUILD="$build" timeout -k 10 900 node --test --test-reporter=tap --test-concurrency=1 \
  tests/web/page.test.mjs tests/web/page_design.test.mjs
# The pictures of the page that the README shows: the read case's, and the
# forced-colours case's.
for picture in screenshot-web.png screenshot-web-forced-colours.png; do
  if [[ -f $build/$picture ]]; then cp "$build/$picture" "docs/$picture"; fi
done

echo "web: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
