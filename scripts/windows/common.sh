# Shared by the Windows scripts: the cache folder outside the clone, Debian
# packages and source packages. Sourced, not run.
brindex_windows_cache=${BRINDEX_WINDOWS_CACHE:-/var/cache/brindex}
brindex_windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Installs those of the named Debian packages that are missing.
brindex_ensure_packages() {
  "$brindex_windows_dir/../install-deps.sh" --only "$@" >&2
}

# Unpacks a Debian source package into the folder given; prints the source tree.
brindex_source_package() {
  local package=$1 work=$2
  "$brindex_windows_dir/../enable-deb-src.sh"
  brindex_ensure_packages dpkg-dev
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq "$package" >"$work/apt-source.log" 2>&1) ||
    { tail -n 20 "$work/apt-source.log" >&2; echo "apt-get source $package failed" >&2; return 1; }
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
}

# The toolchain file, copied beside the cache so that paths recorded by the
# cached builds stay valid when the clone moves. The copy is named after its
# content: a Qt built with one version keeps chain-loading that version.
brindex_toolchain_key() {
  sha256sum "$brindex_windows_dir/toolchain-mingw64.cmake" | cut -c1-12
}
brindex_toolchain() {
  local copy=$brindex_windows_cache/toolchain-mingw64-$(brindex_toolchain_key).cmake
  mkdir -p "$brindex_windows_cache"
  cmp -s "$brindex_windows_dir/toolchain-mingw64.cmake" "$copy" ||
    cp "$brindex_windows_dir/toolchain-mingw64.cmake" "$copy"
  echo "$copy"
}

brindex_cross_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  cmake ninja-build qt6-base-dev qt6-base-dev-tools dpkg-dev)

# Makes a fresh wine prefix in the folder given. With "persistent" its
# wineserver keeps running, so that each later start costs a fraction of a
# second; the caller ends it with brindex_wine_stop.
brindex_wine_fresh_prefix() {
  export WINEPREFIX=$(realpath -m "$1")
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot --init >/dev/null 2>&1 ||
    { echo "wineboot --init failed in $WINEPREFIX" >&2; return 1; }
  wineserver -w
  if [[ ${2:-} == persistent ]]; then wineserver -p; fi
  brindex_wine_warm_up "${2:-}"
}

# Starts the prefix's services with a first program. Now and then a first
# start after a fresh boot of the prefix stalls for good; then the session is
# ended and started again (said so, at most twice).
brindex_wine_warm_up() {
  local try
  for try in 1 2 3; do
    if timeout 120 "$brindex_windows_dir/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1; then
      return 0
    fi
    echo "== windows: wine's first start in $WINEPREFIX stalled (try $try); restarting its wineserver" >&2
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [[ ${1:-} == persistent ]]; then wineserver -p; fi
  done
  echo "wine does not start in $WINEPREFIX" >&2
  return 1
}

# Every file and folder of the prefix's C: drive, a path a line.
brindex_wine_drive_snapshot() { (cd "$WINEPREFIX/drive_c" && find . | sort); }

# Runs UNINSTALLER silently; it must leave the C: drive as BEFORE (a
# brindex_wine_drive_snapshot) and the registry naming no Brindex. Says what
# it left on standard error and returns 1 otherwise.
#   brindex_wine_uninstall_leaves_nothing UNINSTALLER BEFORE
brindex_wine_uninstall_leaves_nothing() {
  local uninstaller=$1 before=$2 status=0 after mentions
  "$brindex_windows_dir/wine-run.sh" "$uninstaller" /S || status=$?
  wineserver -w
  ((status == 0)) || { echo "FAIL: the silent uninstaller ended with $status" >&2; return 1; }
  # The uninstaller runs from a copy in %TEMP%\~nsuN.tmp, which it leaves to
  # be deleted at the next restart (a running program's file cannot go); that
  # removes the copy and leaves its empty folder in %TEMP%, as on Windows.
  WINEDEBUG=-all wineboot --restart >/dev/null 2>&1
  wineserver -w
  after=$(brindex_wine_drive_snapshot | grep -v '^\./users/[^/]*/Temp/~nsu[0-9]*\.tmp$' || true)
  mentions=$(grep -il brindex "$WINEPREFIX"/*.reg || true)
  [[ $after == "$before" ]] || { echo "FAIL: the uninstaller left the C: drive changed:
$(diff <(echo "$before") <(echo "$after") || true)" >&2; status=1; }
  [[ -z $mentions ]] || { echo "FAIL: the registry still names Brindex: $mentions" >&2; status=1; }
  return "$status"
}

brindex_wine_stop() {
  if [[ -n ${brindex_wine_holder_fd:-} ]]; then
    exec {brindex_wine_holder_fd}>&-
    brindex_wine_holder_fd=
  fi
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# Wine starts its desktop process (explorer.exe) for the first program of a
# session that needs one, and ends it after the session's last program; the
# desktop keeps that program's stderr open all the while. Under ctest, whose
# tests overlap, a test that started it was seen to end only with the next
# gap between tests, 20 to 60 s later. This starts the desktop with no test's
# output and keeps the session up with a program that only waits (cmd,
# reading a FIFO that brindex_wine_stop closes).
brindex_wine_hold_session() {
  local fifo=$WINEPREFIX/session-holder
  rm -f "$fifo"
  mkfifo "$fifo"
  "$brindex_windows_dir/wine-run.sh" cmd <"$fifo" >/dev/null 2>&1 &
  exec {brindex_wine_holder_fd}>"$fifo"
  "$brindex_windows_dir/wine-run.sh" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1
}

# Runs a Windows build of Brindex with Qt's windows platform on the X display
# of the caller, waits until its window (titled BRINDEX_WINDOW_TITLE, which
# build.sh takes from the build) is shown and leaves it running. Under wine, Qt's default GDI font engine leaves a spin box's
# digits out; the freetype engine draws them (Windows itself needs no such
# setting, so nothing ships with it).
brindex_wine_start_program() {
  QT_QPA_PLATFORM=windows:fontengine=freetype "$brindex_windows_dir/wine-run.sh" "$1" >/dev/null 2>&1 &
  local program=$! deadline=$((SECONDS + 300)) title=${BRINDEX_WINDOW_TITLE:?the window title}
  until xwininfo -name "$title" >/dev/null 2>&1; do
    if ! kill -0 "$program" 2>/dev/null; then
      echo "FAIL: $1 ended before its window appeared" >&2
      return 1
    fi
    # Only keeps a program that never shows its window from hanging the run.
    if (( SECONDS > deadline )); then
      echo "FAIL: no window \"$title\" from $1" >&2
      xwininfo -root -tree >&2 || true
      return 1
    fi
    sleep 0.5
  done
  echo "window \"$title\" shown by $1"
}

# The project's version, as project() in CMakeLists.txt gives it to the
# build configured in the folder named.
brindex_built_version() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")
  [[ -n $version ]] || { echo "no project version in $1/CMakeCache.txt" >&2; return 1; }
  echo "$version"
}

# Whether the vendor's code-signing certificate is given (sign.sh says how).
brindex_signing_configured() {
  [[ -n ${BRINDEX_SIGN_PKCS12:-} ]]
}

# Configures a cross build of the sources in SOURCE into BUILD, on the cached
# cross Qt, hidapi and GoogleTest; further arguments go to cmake. The
# compiler's hardening flags come from the toolchain (toolchain-mingw64.cmake);
# here the optimisation, and the source folder's name mapped out of whatever
# the compiler records, so that a build elsewhere makes the same bytes.
#   brindex_configure_cross SOURCE BUILD QT HIDAPI GTEST [cmake argument...]
brindex_configure_cross() {
  local source=$1 build=$2 qt=$3 hidapi=$4 gtest=$5
  shift 5
  local flags="-O2 -DNDEBUG -ffile-prefix-map=$source=."
  mkdir -p "$build"
  cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DCMAKE_C_FLAGS_RELEASE="$flags" \
    -DBRINDEX_BUILD_TESTS=ON -DBRINDEX_WERROR=ON \
    -DGTest_DIR="$gtest/lib/cmake/GTest" -Dhidapi_DIR="$hidapi/lib/cmake/hidapi" "$@" >"$build/configure.log" ||
    { cat "$build/configure.log"; return 1; }
}
