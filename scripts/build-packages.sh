#!/usr/bin/env bash
# Builds the Debian packages (brindex, brindexctl, brindex-udev) from this
# checkout with dpkg-buildpackage, in a copy of the tree inside OUT_DIR, so
# that the checkout stays clean and the .deb files do not land beside it.
#
#   scripts/build-packages.sh [OUT_DIR] [dpkg-buildpackage options...]
#
# OUT_DIR (default build-deb) receives the .deb, .buildinfo and .changes
# files and the build's log (build.log); the package build's own tree, with its tests when they are built,
# is OUT_DIR/source/obj-<host triplet>. DEB_BUILD_OPTIONS and
# DEB_BUILD_PROFILES pass through (see debian/rules).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-deb}")
shift || true

source_dir=$out/source
rm -f "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes "$out"/build.log
scripts/copy-tree.sh "$source_dir"

# All binary packages (-b) unless the options choose (-A, -B, --build=).
build=(-b)
for option in "$@"; do
  case $option in -A|-B|-b|--build=*) build=() ;; esac
done
# dpkg-buildpackage writes the packages beside the tree it builds: into OUT_DIR.
(cd "$source_dir" && dpkg-buildpackage --no-sign "${build[@]}" "$@") 2>&1 | tee "$out/build.log"
ls "$out"/*.deb
