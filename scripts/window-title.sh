#!/usr/bin/env bash
# Prints the title of the window, as the build configured in BUILD_DIR made
# it from project(): the one place where scripts learn it, to find the
# program's window on a display.
#   scripts/window-title.sh BUILD_DIR
set -euo pipefail
header=$1/protocol/generated/protocol/brindex_version.h
title=$(sed -n 's/^#define BRINDEX_TITLE "\(.*\)"$/\1/p' "$header" 2>/dev/null || true)
[[ -n $title ]] || { echo "no window title in $header" >&2; exit 1; }
echo "$title"
