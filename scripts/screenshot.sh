#!/usr/bin/env bash
# Builds Brindex, starts it on a virtual X display and saves a picture of its
# window to docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

needed=()
command -v xvfb-run >/dev/null || needed+=(xvfb xauth)
command -v import >/dev/null || needed+=(imagemagick)
command -v xwininfo >/dev/null || needed+=(x11-utils)
if [[ ${#needed[@]} -gt 0 ]]; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${needed[@]}" >/dev/null
fi

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DBRINDEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target brindex

mkdir -p docs
program=$(realpath "$build_dir/app/brindex")
output=$(realpath docs)/screenshot.png
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$1" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # The window is there once ImageMagick finds it by its title; a moment
  # more lets the first paint finish.
  for _ in $(seq 100); do
    xwininfo -name "Brindex v3.1" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  import -window "Brindex v3.1" "$2"
' capture "$program" "$output"
echo "Saved $output"
