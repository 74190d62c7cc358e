#!/usr/bin/env bash
# Builds Brindex and runs every test: once in the Debian package build
# (build-deb/, whose .deb files are tested too, also against Debian's own
# kernel under qemu), the web page's (build-web/), once with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/); then fuzzes and builds for
# Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
run_start=$(date +%s)
scripts/install-deps.sh --test
echo "== Debian packages for the build and tests took $(( $(date +%s) - run_start )) s"

# Warnings are errors here as in CI: the same flags everywhere.
jobs=$(nproc)

passed=0
skipped=0
# Runs every test of a built tree and adds its counts.
run_tests() {
  local dir=$1
  (cd "$dir" && ctest --output-on-failure -j "$jobs") | tee "$dir/ctest.log"
  # A failing suite has ended the script already (pipefail).
  local counts suite_passed suite_skipped
  counts=$(scripts/ctest-counts.sh "$dir/ctest.log")
  read -r suite_passed suite_skipped <<<"$counts"
  passed=$((passed + suite_passed))
  skipped=$((skipped + suite_skipped))
}
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DBRINDEX_BUILD_TESTS=ON -DBRINDEX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  run_tests "$dir"
}

# Runs a stage whose log closes with "PREFIX: N passed, N failed, N skipped"
# and adds its counts; a stage that fails, or gives no count, ends the run.
#   run_counted_stage PREFIX NAME LOG COMMAND...
run_counted_stage() {
  local prefix=$1 name=$2 log=$3 status=0 counts stage_passed stage_failed stage_skipped
  shift 3
  mkdir -p "$(dirname "$log")"
  "$@" 2>&1 | tee "$log" || status=$?
  counts=$(sed -n "s/^$prefix: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped\$/\1 \2 \3/p" "$log" |
    tail -n 1)
  if [[ -z $counts ]]; then
    # Its runner ended before its summary: what it printed last says why.
    echo "== The $name ended (status $status) before its summary; the end of $log:"
    tail -n 40 "$log"
    echo "The $name gave no count"
    exit 1
  fi
  read -r stage_passed stage_failed stage_skipped <<<"$counts"
  ((status == 0 && stage_failed == 0)) || exit 1
  passed=$((passed + stage_passed))
  skipped=$((skipped + stage_skipped))
}

# The normal build is the Debian package build: dpkg-buildpackage compiles
# the tree with its tests and Debian's flags (its own test run left to the
# full one here), and the tests check the .deb files it made.
echo "== Debian packages (dpkg-buildpackage), with the tests"
package_start=$(date +%s)
if ! DEB_BUILD_OPTIONS="nocheck werror parallel=$jobs" scripts/build-packages.sh build-deb >/dev/null; then
  tail -n 80 build-deb/build.log
  exit 1
fi
echo "== Debian package build took $(( $(date +%s) - package_start )) s"
BRINDEX_DEBS=$PWD/build-deb run_tests "build-deb/source/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"

# The page: the conversion compiled to WebAssembly, compared with the native
# build, and the page in headless chromium over WebHID beside simulated
# controllers (tests/web/run-stage.sh). Before the real-kernel stage, whose
# guest opens the page too.
echo "== Web page: emscripten, and chromium over WebHID"
web_start=$(date +%s)
build_and_test_web() { scripts/build-web.sh --test && tests/web/run-stage.sh build-web; }
run_counted_stage web "web stage" build-web/stage.log build_and_test_web
echo "== Web stage took $(( $(date +%s) - web_start )) s"

# The packages against Debian's own kernel under qemu, with the controller
# as a real USB HID device (tests/kernel/run-stage.sh).
echo "== Real kernel: the packages under qemu with USB HID gadgets"
kernel_start=$(date +%s)
run_counted_stage kernel "real-kernel stage" build-deb/kernel-stage.log tests/kernel/run-stage.sh build-deb
echo "== Real-kernel stage took $(( $(date +%s) - kernel_start )) s"
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
asan_start=$(date +%s)
run_suite build-asan -DBRINDEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== Sanitizer build and its tests took $(( $(date +%s) - asan_start )) s"
echo "== Fuzzing (clang, libFuzzer)"
fuzz_start=$(date +%s)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRINDEX_BUILD_FUZZERS=ON -DBRINDEX_BUILD_TESTS=OFF \
  -DBRINDEX_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target reception_fuzzer settings_document_fuzzer
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
# run_fuzzer NAME CORPUS MAX_LEN RUNS: RUNS inputs from the seed corpus on.
run_fuzzer() {
  local name=$1 corpus=$2 max_len=$3 runs=$4
  local log=build-fuzz/$name.log
  echo "-- $name"
  mkdir -p "$fuzz_work/$name"
  if ! QT_QPA_PLATFORM=offscreen "build-fuzz/tests/fuzz/$name" -runs="$runs" -max_len="$max_len" \
      -artifact_prefix="build-fuzz/$name-" "$fuzz_work/$name" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    exit 1
  fi
  grep -E '^(INFO: Seed|Done)' "$log"
  passed=$((passed + 1))
}
# The reception path: input reports into the real window.
run_fuzzer reception_fuzzer tests/fuzz/corpus 8192 1000000
# brindexctl's settings document and set's NAME=VALUE arguments. Its checks
# (every text quoted and read back, every document printed and parsed again)
# make an input cost about as much as 45 of the reception path's: a million
# took 19 minutes on 2 cores, so it gets fewer.
run_fuzzer settings_document_fuzzer tests/fuzz/settings_corpus 4096 200000
echo "== Fuzzing took $(( $(date +%s) - fuzz_start )) s"

# The Windows build: cross-built with mingw-w64, its tests run under wine,
# packaged. BRINDEX_SKIP_WINDOWS=1 leaves it out, said so and counted.
if [[ ${BRINDEX_SKIP_WINDOWS:-} == 1 ]]; then
  echo "== Windows build: SKIPPED (BRINDEX_SKIP_WINDOWS=1)"
  skipped=$((skipped + 1))
else
  echo "== Windows build (mingw-w64, tests under wine, zip and installer)"
  windows_start=$(date +%s)
  # The harness of its HID-bus cases is a Linux program: the package build's.
  BRINDEX_WINE_HARNESS=$PWD/build-deb/source/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/tests/wine_linux/wine_hid_harness_test \
    run_counted_stage windows "Windows stage" build-win/build.log scripts/windows/build.sh
  echo "== Windows build took $(( $(date +%s) - windows_start )) s"
fi

# Both suites, the real-kernel and web stages, the fuzz runs and the Windows stage, in
# the closing line CI reads.
echo "== The whole run took $(( $(date +%s) - run_start )) s"
echo "tests: $passed passed, 0 failed, $skipped skipped"
