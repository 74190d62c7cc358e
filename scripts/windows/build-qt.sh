#!/usr/bin/env bash
# Builds Qt 6.4.2 (Core, Gui, Widgets, Test; windows and offscreen platforms)
# for x86_64-w64-mingw32 from Debian's qt6-base source package, once per
# machine. The result is kept outside the clone and reused by every later run.
# Prints the installed prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${BRINDEX_WINDOWS_CACHE:-/var/cache/brindex}
prefix=$cache/qt6-6.4.2-mingw64
stamp=$prefix/.complete

if [[ -f $stamp ]]; then
  echo "$prefix"
  exit 0
fi

echo "== Cross Qt not cached in $prefix: building it from Debian's qt6-base source (about 30 minutes on 2 cores)" >&2
mkdir -p "$cache"
work=$cache/qt6-build
rm -rf "$work" "$prefix"
mkdir -p "$work"

"$here/../enable-deb-src.sh"

(cd "$work" && apt-get source -qq qt6-base >/dev/null 2>&1)
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[[ -n $src ]] || { echo "qt6-base source not found" >&2; exit 1; }

# Our copy of the toolchain file lives beside the cache, so the path that Qt
# records in its own toolchain file stays valid when the clone moves.
cp "$here/toolchain-mingw64.cmake" "$cache/toolchain-mingw64.cmake"

cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DFEATURE_pkg_config=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF \
  -DFEATURE_glib=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF \
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON -DFEATURE_accessibility=ON \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }

start=$(date +%s)
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1
echo "== Cross Qt built in $(( $(date +%s) - start )) s" >&2
rm -rf "$work"
touch "$stamp"
echo "$prefix"
