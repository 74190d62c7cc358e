#!/usr/bin/env bash
# Measures Brindex's performance figures in one run (an optimised build in
# build-bench/): start-up time and peak memory against a Qt window of the
# same size showing one label, and against an empty one; the hand-off
# latency of a report; CPU while a controller is bound and idle (real
# hidraw/udev path, simulated controller); and a scan of 1,000 listed
# devices; and the web page's size, its time to its fields being usable
# against an empty page, to the controller being bound against a page that
# only lists (and opens) the granted devices, and from the read button to the
# fields showing the answer (headless chromium, simulated controller). Prints
# figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

dir=build-bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target brindex empty_window text_window startup_bench \
  hand_off_latency scan_benchmark idle_cpu_benchmark >/dev/null

# A display of its own, on a number that no other server holds.
work=$(mktemp -d)
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
export XDG_RUNTIME_DIR
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
display=:$(head -n 1 "$work/display")

# Each baseline is started at the size of the window that Brindex showed.
bench() { DISPLAY=$display "$dir/tests/benchmarks/startup_bench" "$1" "$dir/app/brindex" "$dir/tests/benchmarks/$2"; }
# Warm the file cache so that neither side pays for the first load.
bench 2 text_window >/dev/null
echo "== start to window shown and peak memory: Brindex vs a window of the same size with one label"
echo "   (the floor for any window that shows text: it loads the font configuration too; median of 21 alternating starts)"
bench 21 text_window
echo "== the same against an empty window of the same size (which loads no font; median of 15)"
bench 15 empty_window

echo "== hand-off latency and idle CPU of the layer (in-process backend)"
"$dir/tests/benchmarks/hand_off_latency"

echo "== CPU while a simulated controller is bound and idle, 10 s (hidraw + udev under umockdev)"
ASAN_OPTIONS=verify_asan_link_order=0 umockdev-wrapper "$dir/tests/device_linux/idle_cpu_benchmark"

echo "== scans of 1,000 to 16,000 listed devices (first scan and rescan; cost per count)"
"$dir/tests/benchmarks/scan_benchmark"

echo "== the web page: size, navigation to usable and to bound, read to fields shown (headless chromium)"
scripts/build-web.sh --test >/dev/null
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
tests/web/with-device-grant.sh env BRINDEX_WEB_BUILD="$PWD/build-web" node tests/web/page_benchmark.mjs
