#!/usr/bin/env bash
# brindexctl's ELF NEEDED entries: Qt Core, and no Qt Gui or Widgets.
set -euo pipefail
needed=$(readelf -d "$1" | awk '/\(NEEDED\)/ {print $NF}' | tr -d '[]')
echo "$needed"
grep -qx 'libQt6Core.so.6' <<<"$needed" || { echo "FAIL libQt6Core.so.6 is not linked"; exit 1; }
if grep -E '^libQt6(Gui|Widgets|OpenGL|DBus)' <<<"$needed"; then
  echo "FAIL brindexctl links more of Qt than Core"
  exit 1
fi
