#!/usr/bin/env bash
# Builds Brindex, starts it natively on Wayland (weston's headless backend,
# Qt's wayland platform) and saves a picture of its window, with the frame
# that it draws itself there, to docs/screenshot-wayland.png.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(scripts/build-window.sh weston qt6-wayland imagemagick)
mkdir -p docs
output=$(realpath docs)/screenshot-wayland.png
# The pixman renderer draws the output (the headless default draws nothing);
# --debug lets weston-screenshooter take it. The desktop is one colour with
# no panel, so that the window is what remains when the desktop is trimmed
# away.
tests/support/weston-run.sh --use-pixman --debug --width=900 --height=820 -- bash -c '
  set -euo pipefail
  export QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$WESTON_RUN_RUNTIME_DIR
  shots=$(mktemp -d)
  "$1" & pid=$!
  trap "kill $pid 2>/dev/null || true; rm -rf $shots" EXIT
  # No client can see another one'"'"'s window on Wayland: the picture is
  # taken again until the window is in it and stays the same between two
  # takes, which its first paint has then finished.
  previous=
  for _ in $(seq 100); do
    sleep 0.5
    rm -f "$shots"/*.png
    (cd "$shots" && weston-screenshooter >/dev/null)
    # An empty desktop trims to nothing, which convert warns of.
    convert "$shots"/*.png -trim +repage "$shots/window.ppm" 2>/dev/null || continue
    size=$(identify -format "%wx%h" "$shots/window.ppm")
    if [[ "$size" != "1x1" ]] && [[ -n "$previous" ]] && cmp -s "$shots/window.ppm" "$previous"; then
      convert "$shots/window.ppm" "$2"
      exit 0
    fi
    previous=$shots/previous.ppm
    mv "$shots/window.ppm" "$previous"
  done
  echo "the window did not appear" >&2
  exit 1
' capture "$program" "$output"
echo "Saved $output"
