#!/usr/bin/env bash
# Copies the files of this checkout that git knows of or would add (tracked,
# and untracked but not ignored), as they are in the working tree, into DEST,
# which it empties first: a tree to build packages from that leaves the
# checkout clean and takes none of its build folders along. A tree without
# git (an exported release) is copied whole, less the folders that builds
# make at its top (build*, obj-*).
#   scripts/copy-tree.sh DEST
set -euo pipefail
cd "$(dirname "$0")/.."
dest=$(realpath -m "$1")
rm -rf "$dest"
mkdir -p "$dest"
if [[ $(git rev-parse --show-toplevel 2>/dev/null) != "$PWD" ]]; then
  tar --exclude='./build*' --exclude='./obj-*' --exclude="./${dest#"$PWD"/}" -cf - . | tar -xf - -C "$dest"
  exit 0
fi
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do if [[ -e $file ]]; then printf '%s\0' "$file"; fi; done |
  tar --null -T - -cf - | tar -xf - -C "$dest"
