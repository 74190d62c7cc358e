#!/usr/bin/env bash
# Installs what building the window program needs and the further Debian
# packages named (the caller's own tools), builds the program without its
# tests into BUILD_DIR (default build) and prints the program's path; the
# build's own output goes to standard error.
#   scripts/build-window.sh [PACKAGE...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh "$@" >&2
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DBRINDEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target brindex >&2
realpath "$build_dir/app/brindex"
