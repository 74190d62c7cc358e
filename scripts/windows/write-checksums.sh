#!/usr/bin/env bash
# Writes SHA256SUMS into the folder named: one line for every file beside
# it (the zip, the installer and whatever else is shipped there), in name
# order. Run again after adding a file.
#   write-checksums.sh DIR
set -euo pipefail
cd "$1"
export LC_ALL=C
find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name SHA256SUMS.new -printf '%f\n' | sort |
  xargs -r -d '\n' sha256sum -- >SHA256SUMS.new
mv SHA256SUMS.new SHA256SUMS
