#!/usr/bin/env bash
# Measures Brindex's performance figures in one run (an optimised build in
# build-bench/): start-up time and peak memory against an empty Qt window of
# the same size, the hand-off latency of a report, CPU while a controller is
# bound and idle (real hidapi/udev path, simulated controller), and a scan of
# 1,000 listed devices. Prints figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

dir=build-bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target brindex empty_window text_window startup_bench \
  hand_off_latency scan_benchmark idle_cpu_benchmark >/dev/null

echo "== start to window shown and peak memory: Brindex vs an empty Qt window (median of 15)"
display=:97
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export XDG_RUNTIME_DIR
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
# Warm the file cache so that neither side pays for the first load.
DISPLAY=$display "$dir/tests/benchmarks/startup_bench" 2 "$dir/app/brindex" "$dir/tests/benchmarks/empty_window" >/dev/null
DISPLAY=$display "$dir/tests/benchmarks/startup_bench" 15 "$dir/app/brindex" "$dir/tests/benchmarks/empty_window"
echo "== the same against an empty window with one label (which loads the fonts, as any window with text must)"
DISPLAY=$display "$dir/tests/benchmarks/startup_bench" 15 "$dir/app/brindex" "$dir/tests/benchmarks/text_window"

echo "== hand-off latency and idle CPU of the layer (in-process backend)"
"$dir/tests/benchmarks/hand_off_latency"

echo "== CPU while a simulated controller is bound and idle, 10 s (hidapi + udev under umockdev)"
ASAN_OPTIONS=verify_asan_link_order=0 umockdev-wrapper "$dir/tests/device_linux/idle_cpu_benchmark"

echo "== scans of 1,000 to 16,000 listed devices (first scan and rescan; cost per count)"
"$dir/tests/benchmarks/scan_benchmark"
