#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only what is missing is installed; nothing is printed when all is there.
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libhidapi-dev libudev-dev libxcb1-dev help2man)
test_packages=(libx11-dev libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev
  clang libclang-rt-14-dev llvm-14 desktop-file-utils appstream dpkg-dev file udev xvfb xauth x11-utils xdotool openbox python3
  weston qt6-wayland dbus-daemon at-spi2-core python3-pyatspi lintian bash-completion binutils util-linux stress)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
