#!/usr/bin/env bash
# The Windows build in one command, on Debian 12: installs the Debian
# packages it needs, finds or builds the cross Qt, hidapi and GoogleTest
# (cached under /var/cache/brindex), cross-builds brindex.exe and the test
# executables into build-win/, runs the tests under wine in a fresh prefix,
# and makes build-win/dist/brindex-<version>-win64.zip, brindex-<version>-setup.exe
# with the web page brindex.html beside them, and SHA256SUMS (the version is project()'s in CMakeLists.txt, as x.y).
# The vendor's code-signing certificate, when given, signs them (sign.sh says
# how). Then it reads the packaged files' hardening, imports and manifests,
# starts the program on a virtual X display with a plug-in planted above its
# folder (saving docs/screenshot-windows.png), installs, starts and
# uninstalls the installer silently in a prefix of its own, installs it over
# an older install and over a running copy (check-upgrade.sh), signs a copy with
# a throwaway certificate and verifies it, and builds the programs a second
# time elsewhere to compare the bytes.
# Its last line counts the tests: "windows: N passed, N failed, N skipped".
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/windows/common.sh
# Dates recorded in what is built (Qt's resource compiler, the packages) are
# the last commit's, the same for every build of it.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
build=$root/build-win
dist=$build/dist
mkdir -p "$build"
counts=$build/test-counts
: >"$counts"

stage_start=0
stage() { stage_name=$1; stage_start=$(date +%s); echo "== windows: $1"; }
stage_done() { echo "== windows: $stage_name took $(( $(date +%s) - stage_start )) s"; }

stage "Debian packages"
# Those of the Linux build too: the harness of the HID-bus test is a Linux program.
scripts/install-deps.sh --test
brindex_ensure_packages "${brindex_cross_packages[@]}" wine wine64 nsis zip unzip googletest \
  xvfb xauth x11-utils imagemagick fonts-dejavu-core patch osslsigncode openssl tmux
stage_done

stage "cross Qt 6.4.2"
qt=$(scripts/windows/build-qt.sh | tail -n 1)
stage_done

stage "hidapi 0.13.1 (Windows backend, static)"
hidapi=$(scripts/windows/build-hidapi.sh | tail -n 1)
stage_done

stage "GoogleTest"
gtest=$(scripts/windows/build-googletest.sh | tail -n 1)
stage_done

stage "brindex.exe and the test executables"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
brindex_configure_cross "$root" "$build" "$qt" "$hidapi" "$gtest" "${launcher[@]}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-test-run.sh" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
# rcc writes SOURCE_DATE_EPOCH into the resources it makes, and ninja does
# not know it: a build folder last built at another commit makes them anew.
date_stamp=$build/source-date-epoch
if [[ $(cat "$date_stamp" 2>/dev/null) != "$SOURCE_DATE_EPOCH" ]]; then
  find "$build" -name 'qrc_*.cpp' -delete
fi
cmake --build "$build" -j "$(nproc)"
echo "$SOURCE_DATE_EPOCH" >"$date_stamp"
version=$(brindex_built_version "$build")
version=${version%.*}
# The checks under wine find the program's window by its title.
BRINDEX_WINDOW_TITLE=$(scripts/window-title.sh "$build")
export BRINDEX_WINDOW_TITLE
stage_done

export BRINDEX_WINE_DLL_DIRS="$qt/bin:/usr/lib/gcc/x86_64-w64-mingw32/12-posix:/usr/x86_64-w64-mingw32/lib"
trap 'brindex_wine_stop' EXIT

stage "tests under wine"
brindex_wine_fresh_prefix "$build/wineprefix" persistent
brindex_wine_hold_session
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 300) | tee "$build/ctest.log"
ctest_counts=$(scripts/ctest-counts.sh "$build/ctest.log")
read -r ctest_passed ctest_skipped <<<"$ctest_counts"
echo "ctest $ctest_passed 0 $ctest_skipped" >>"$counts"
brindex_wine_stop
stage_done

stage "the window at 120 dpi on the windows platform under wine"
xvfb-run -a -s "-screen 0 1920x1440x24" scripts/windows/check-window-at-dpi.sh "$build/wineprefix-dpi" 120 \
  "$build/tests/app"
echo "check 1 0 0" >>"$counts"
stage_done

stage "the window over wine's HID bus with a simulated controller"
# The harness is a Linux program (umockdev); it starts the Windows test with
# a wineserver of its own, so that wine's HID bus sees the simulated device:
# one case per run, the wineserver ended in between.
# BRINDEX_WINE_HARNESS names one built already (scripts/test.sh passes the
# package build's); otherwise it is built here.
harness=${BRINDEX_WINE_HARNESS:-}
if [[ -z $harness ]]; then
  cmake -S . -B "$build/host" -G Ninja "${launcher[@]}" -DBRINDEX_BUILD_TESTS=ON -DBRINDEX_WERROR=ON \
    >"$build/host-configure.log" || { cat "$build/host-configure.log"; exit 1; }
  cmake --build "$build/host" -j "$(nproc)" --target wine_hid_harness_test
  harness=$build/host/tests/wine_linux/wine_hid_harness_test
fi
brindex_wine_fresh_prefix "$build/wineprefix-hid"
# winebus starts its udev bus (hidraw devices) only when the SDL bus is off.
WINEDEBUG=-all wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v "Enable SDL" \
  /t REG_DWORD /d 0 /f >"$build/wine-reg.log" 2>&1 ||
  { tail -n 20 "$build/wine-reg.log"; echo "wine reg add (the SDL bus off) failed in $WINEPREFIX"; exit 1; }
wineserver -w
: >"$build/wine-hid.log"
hid_case() {
  local name=$1 case_start=$SECONDS
  shift
  # wine reads the simulated device's names from sysfs in the locale's
  # charset (a controller itself hands Windows UTF-16): a C locale would
  # strip a Cyrillic product to 7 bits.
  LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen umockdev-wrapper "$harness" --gtest_filter="$name" -- \
    scripts/windows/wine-run.sh "$@" | tee -a "$build/wine-hid.log"
  echo "check 1 0 0" >>"$counts"
  brindex_wine_stop
  echo "== windows: $name took $((SECONDS - case_start)) s"
}
for case in ControllerPluggedBeforeStart ControllerPluggedRemovedAndPluggedAgain; do
  hid_case "WindowOverWineHid.$case" "$build/tests/app_windows/window_over_wine_hid_test.exe"
done
hid_case CtlOverWineHid.ListsAProductWithCyrillicLettersIntact "$build/ctl/brindexctl.exe"
stage_done

stage "packaging"
scripts/windows/package.sh "$build" "$qt" "$dist"
# The web page goes where users get the programs, for the machines on which
# neither can be installed.
scripts/build-web.sh >/dev/null
cp build-web/brindex.html "$dist/"
scripts/windows/write-checksums.sh "$dist"
# Every file shipped is listed, and each sum holds.
(cd "$dist" && sha256sum --check --quiet SHA256SUMS &&
  diff <(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort) \
    <(sed 's/^[0-9a-f]*  //' SHA256SUMS)) || { echo "SHA256SUMS does not list every file of $dist" >&2; exit 1; }
stage_done

unset BRINDEX_WINE_DLL_DIRS  # from here on the packages must bring every DLL

stage "the packaged files: hardening, imports, manifests"
scripts/windows/check-binaries.sh "$dist/brindex-$version-win64" "$build"
echo "check 1 0 0" >>"$counts"
stage_done

stage "the program from the zip's folder under wine on a virtual X display"
xvfb-run -a -s "-screen 0 1280x800x24" scripts/windows/check-program.sh "$build/wineprefix-run" \
  "$dist/brindex-$version-win64/brindex.exe" "$root/docs/screenshot-windows.png" \
  "$build/tests/app_windows/planted_platform_plugin.dll"
echo "check 1 0 0" >>"$counts"
stage_done

stage "the installer under wine"
xvfb-run -a -s "-screen 0 1280x800x24" scripts/windows/check-installer.sh "$build/wineprefix-install" \
  "$dist/brindex-$version-setup.exe" "$dist/brindex-$version-win64"
echo "check 1 0 0" >>"$counts"
stage_done

stage "upgrades with the installer under wine"
xvfb-run -a -s "-screen 0 1280x800x24" scripts/windows/check-upgrade.sh "$build/wineprefix-upgrade" \
  "$dist/brindex-$version-setup.exe" "$dist/brindex-$version-win64" "$build"
echo "check 1 0 0" >>"$counts"
stage_done

stage "signing with a throwaway certificate"
scripts/windows/check-signing.sh "$build" "$qt" "$build/signing"
echo "check 1 0 0" >>"$counts"
stage_done

stage "a second build elsewhere, compared"
scripts/windows/check-reproducible.sh "$build" "$dist" "$qt" "$hidapi" "$gtest" "$build/repro"
echo "check 1 0 0" >>"$counts"
stage_done

awk '{ passed += $2; failed += $3; skipped += $4 }
  END { printf "windows: %d passed, %d failed, %d skipped\n", passed, failed, skipped }' "$counts"
