#!/usr/bin/env bash
# Cross-builds the packages for arm64 with Debian's multiarch and runs the
# unit tests (the GoogleTest suites, label "unit") under qemu-user: the
# companion brindexctl for a small board by the staircase, and the window
# beside it from the same build.
#
#   scripts/cross-arm64.sh [OUT_DIR]      (default build-arm64)
#
# It adds arm64 as a foreign architecture to dpkg, and installs
# crossbuild-essential-arm64, qemu-user-static and the arm64 development
# packages that debian/control names. A cross build leaves out the suites
# that run beside simulated devices or X servers; of the tests' packages it
# needs GoogleTest for arm64 only (the others, such as libumockdev-dev, exist
# for one architecture at a time), so that one is installed by name and
# dpkg-buildpackage's check of the build dependencies is left out. The
# compiled tests run under qemu-aarch64-static, which debian/rules makes
# CMake's emulator in a cross build; help2man runs brindexctl through it too.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-arm64}
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q --no-install-recommends "$@"; }

scripts/install-deps.sh --test
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
"${sudo_cmd[@]}" apt-get update -qq
apt_get install crossbuild-essential-arm64 qemu-user-static >/dev/null
apt_get build-dep -a arm64 -Pnocheck ./ >/dev/null
apt_get install libgtest-dev:arm64 libgmock-dev:arm64 >/dev/null

start=$(date +%s)
DEB_BUILD_OPTIONS="werror parallel=$(nproc)" scripts/build-packages.sh "$out" -a arm64 -B -d >/dev/null ||
  { tail -n 80 "$out/build.log"; exit 1; }
echo "arm64 build with its tests under qemu took $(( $(date +%s) - start )) s"
grep -E '^[0-9]+% tests passed' "$out/build.log" || { echo "no test summary in $out/build.log: the tests did not run"; exit 1; }
for deb in "$out"/*.deb; do
  echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Architecture); Depends: $(dpkg-deb -f "$deb" Depends)"
done
file "$out"/source/obj-aarch64-linux-gnu/ctl/brindexctl
