#!/usr/bin/env bash
# Builds Brindex into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DBRINDEX_BUILD_TESTS=OFF >/dev/null
cmake --build build --target brindex
exec build/app/brindex
