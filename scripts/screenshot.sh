#!/usr/bin/env bash
# Builds Brindex, starts it on a virtual X display and saves a picture of its
# window to docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(scripts/build-window.sh xvfb xauth imagemagick x11-utils)
title=$(scripts/window-title.sh build)
mkdir -p docs
output=$(realpath docs)/screenshot.png
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$1" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # The window is there once ImageMagick finds it by its title; a moment
  # more lets the first paint finish.
  for _ in $(seq 100); do
    xwininfo -name "$3" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  import -window "$3" "$2"
' capture "$program" "$output" "$title"
echo "Saved $output"
