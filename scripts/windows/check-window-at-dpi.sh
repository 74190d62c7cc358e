#!/usr/bin/env bash
# On an X display (xvfb-run) that holds the whole window at the DPI given:
# runs the tests that look at the window as the screen shows it with Qt's
# windows platform under wine, in a fresh prefix set to that DPI and with the
# program's fonts: every field's and button's four edges (the Windows style
# draws its frames straight into the window there, which the offscreen
# platform of the other test runs never does), the slider's ruler below the
# Windows style's handle, and one face for a field's digits and its label's
# letters. 120 dpi, Windows' 125 %, is a common
# default and a fractional scale.
#   check-window-at-dpi.sh <prefix dir> <dpi> <folder of the app test executables>
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/program-fonts.sh"
dpi=$2
tests=$(realpath "$3")
work=$(mktemp -d)
trap 'brindex_wine_stop; rm -rf "$work"' EXIT
brindex_program_fonts "$work/fonts"
brindex_wine_fresh_prefix "$1"
# A session reads the desktop's DPI as it starts: the prefix's wineserver
# has ended before the tests start theirs.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
  WINEDEBUG=-all wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
done
wineserver -w
failures=0
for test in control_edges_test slider_ticks_test text_faces_test; do
  # The freetype engine, as for the program's picture: under wine the
  # default one leaves a spin box's digits out.
  if QT_QPA_PLATFORM=windows:fontengine=freetype QT_ASSUME_STDERR_HAS_CONSOLE=1 \
    "$brindex_windows_dir/wine-test-run.sh" "$tests/$test.exe" >"$work/$test.log" 2>&1; then
    echo "$test at $dpi dpi on the windows platform: passed"
  else
    echo "FAIL: $test at $dpi dpi on the windows platform:" >&2
    cat "$work/$test.log" >&2
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]]
