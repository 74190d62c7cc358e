#!/usr/bin/env bash
# Builds Brindex into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(BUILD_DIR=build scripts/build-window.sh)
exec "$program"
