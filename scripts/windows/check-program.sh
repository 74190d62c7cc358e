#!/usr/bin/env bash
# On an X display (xvfb-run): starts brindex.exe under wine in a fresh prefix
# with only the DLLs beside it, waits for its window, saves a picture of it
# and ends it.
#   check-program.sh <prefix dir> <brindex.exe> <picture.png>
set -euo pipefail
source "$(dirname "$0")/common.sh"
exe=$(realpath "$2")
picture=$(realpath -m "$3")
brindex_wine_fresh_prefix "$1"
trap 'brindex_wine_stop' EXIT
brindex_wine_start_program "$exe"
# Lets the first paint finish.
sleep 2
mkdir -p "$(dirname "$picture")"
import -window "Brindex v3.1" "$picture"
echo "Saved $picture"
