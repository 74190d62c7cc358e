#!/usr/bin/env bash
# Builds GoogleTest and GoogleMock for x86_64-w64-mingw32 from the sources
# that Debian's googletest package ships, once per machine. Prints the
# installed prefix; keyed by the toolchain too.
set -euo pipefail
source "$(dirname "$0")/common.sh"
brindex_ensure_packages googletest
version=$(dpkg-query -W -f='${Version}' googletest)
prefix=$brindex_windows_cache/googletest-${version%%-*}-mingw64-$(brindex_toolchain_key)
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi

brindex_ensure_packages "${brindex_cross_packages[@]}"
toolchain=$(brindex_toolchain)
work=$prefix.build
rm -rf "$work" "$prefix"
cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -Dgtest_disable_pthreads=OFF >"$work.configure.log" 2>&1 ||
  { tail -n 30 "$work.configure.log" >&2; exit 1; }
cmake --build "$work" >"$work.build.log" 2>&1 || { tail -n 30 "$work.build.log" >&2; exit 1; }
cmake --install "$work" >/dev/null
rm -rf "$work" "$work.configure.log" "$work.build.log"
touch "$prefix/.complete"
echo "$prefix"
