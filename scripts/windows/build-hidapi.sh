#!/usr/bin/env bash
# Builds hidapi's Windows backend as a static library for x86_64-w64-mingw32
# from Debian's hidapi source package, with our patch for wine applied, once
# per machine (again when this script, the patch or the toolchain changes).
# Its licence goes beside it, as Debian's source states it (debian/copyright)
# and as hidapi's own files do, for the packages that link it. Prints the
# installed prefix.
set -euo pipefail
source "$(dirname "$0")/common.sh"
patch_file=$brindex_windows_dir/patches/hidapi-wine-setupapi-fallbacks.patch
key=$(cat "$0" "$patch_file" "$brindex_windows_dir/toolchain-mingw64.cmake" | sha256sum | cut -c1-12)
prefix=$brindex_windows_cache/hidapi-0.13.1-mingw64-$key
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi

brindex_ensure_packages "${brindex_cross_packages[@]}" patch
toolchain=$(brindex_toolchain)
work=$brindex_windows_cache/hidapi-build-$key
rm -rf "$work" "$prefix"
src=$(brindex_source_package hidapi "$work")
[[ -n $src ]] || { echo "hidapi source not found" >&2; exit 1; }
patch -d "$src" -p1 --quiet <"$patch_file"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DHIDAPI_WITH_TESTS=OFF -DHIDAPI_BUILD_HIDTEST=OFF >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
mkdir -p "$prefix/share/doc/hidapi"
cp "$src/debian/copyright" "$src"/LICENSE*.txt "$prefix/share/doc/hidapi/"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
