#!/usr/bin/env bash
# Builds the Debian packages (brindex, brindexctl, brindex-udev) from this
# checkout with dpkg-buildpackage, in a copy of the tree inside OUT_DIR, so
# that the checkout stays clean and the .deb files do not land beside it.
#
#   scripts/build-packages.sh [OUT_DIR] [dpkg-buildpackage options...]
#
# The packages' version comes from git (scripts/package-version.sh): a
# release as debian/changelog names it, any later commit as a snapshot
# above it, for which the copy's changelog gains an entry.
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
version=$(scripts/package-version.sh)
if [[ $version != "$(dpkg-parsechangelog -S Version)" ]]; then
  # Dated as the commit, so that the build stays reproducible.
  { echo "$(dpkg-parsechangelog -S Source) ($version) UNRELEASED; urgency=medium"
    echo
    echo "  * Snapshot of commit $(git rev-parse --short HEAD), after $(dpkg-parsechangelog -S Version)."
    echo
    echo " -- $(dpkg-parsechangelog -S Maintainer)  $(git log -1 --format=%cD)"
    echo
    cat debian/changelog
  } >"$source_dir/debian/changelog"
fi
echo "building version $version"

# All binary packages (-b) unless the options choose (-A, -B, --build=).
build=(-b)
for option in "$@"; do
  case $option in -A|-B|-b|--build=*) build=() ;; esac
done
# dpkg-buildpackage writes the packages beside the tree it builds: into OUT_DIR.
(cd "$source_dir" && dpkg-buildpackage --no-sign "${build[@]}" "$@") 2>&1 | tee "$out/build.log"
ls "$out"/*.deb
