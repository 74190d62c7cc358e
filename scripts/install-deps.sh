#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Building needs the source package's Build-Depends (debian/control): with
# --test all of them, otherwise those left when the tests are not built (the
# nocheck profile). Testing needs, beyond them, the tools below, which the
# other stages of scripts/test.sh and the package checks use. Further
# packages named after the options (a script's own tools) are installed too.
# Only what is missing is installed; nothing is printed when all is there.
# With --only, the named packages alone (the Windows scripts' way in).
#   scripts/install-deps.sh [--test] [PACKAGE...]
#   scripts/install-deps.sh --only PACKAGE...
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev reads debian/control (dpkg-checkbuilddeps) and builds the packages.
tool_packages=(dpkg-dev)
# qemu and busybox boot Debian's own kernel for the real-kernel stage
# (tests/kernel/run-stage.sh), whose image it unpacks without installing;
# its guest runs on this machine's files and brings up its loopback with ip.
# emscripten builds the page (scripts/build-web.sh), googletest's source its
# protocol tests as WebAssembly, and chromium runs the page's tests.
test_packages=(libbenchmark-dev clang libclang-rt-14-dev llvm-14 file lintian blhc devscripts binutils util-linux stress
  qemu-system-x86 busybox-static iproute2 emscripten googletest chromium)
# The page's tests install their npm packages with npm: Debian's nodejs and
# npm where the machine has no node of its own.
command -v node >/dev/null || test_packages+=(nodejs)
command -v npm >/dev/null || test_packages+=(npm)
profile=(-Pnocheck)
build_deps=yes
if [[ "${1:-}" == "--only" ]]; then
  tool_packages=()
  build_deps=no
  shift
elif [[ "${1:-}" == "--test" ]]; then
  tool_packages+=("${test_packages[@]}")
  profile=()
  shift
fi
tool_packages+=("$@")

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
updated=no
apt_get() {
  if [[ $updated == no ]]; then "${sudo_cmd[@]}" apt-get update -qq; updated=yes; fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -qq --no-install-recommends "$@" >/dev/null
}

missing=()
for package in "${tool_packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  apt_get install "${missing[@]}"
fi

if [[ $build_deps == yes ]] && ! unmet=$(dpkg-checkbuilddeps "${profile[@]}" 2>&1); then
  echo "Installing the build dependencies: ${unmet##*: }"
  apt_get build-dep "${profile[@]}" ./
fi
