#!/usr/bin/env bash
# On an X display (xvfb-run): starts brindex.exe under wine in a fresh prefix
# with only the DLLs beside it, waits for its window, saves a picture of it
# and ends it.
#   check-program.sh <prefix dir> <brindex.exe> <picture.png>
set -euo pipefail
source "$(dirname "$0")/common.sh"
exe=$(realpath "$2")
picture=$(realpath -m "$3")
# Wine offers the program every font the machine's fontconfig knows, and its
# stand-in for the Windows dialog font follows them: with the URW fonts that
# some of our test tools bring, the window came out in a serif face, larger.
# The picture shows it in DejaVu alone, the same on every machine.
fonts=$(mktemp -d)
cat >"$fonts/fonts.conf" <<END
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
END
export FONTCONFIG_FILE=$fonts/fonts.conf
brindex_wine_fresh_prefix "$1"
trap 'brindex_wine_stop; rm -rf "$fonts"' EXIT
brindex_wine_start_program "$exe"
# Lets the first paint finish.
sleep 2
mkdir -p "$(dirname "$picture")"
import -window "Brindex v3.1" "$picture"
echo "Saved $picture"
