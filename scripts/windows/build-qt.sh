#!/usr/bin/env bash
# Builds Qt 6.4.2 for x86_64-w64-mingw32 from Debian's qt6-base source
# package, once per machine; the result is kept outside the clone and reused
# by every later run. It builds only what the Windows build loads (the lists
# below say what is left out and why), and a patch of ours leaves out what
# only other platforms load and builds the bundled HarfBuzz as one
# compilation.
# Prints the installed prefix on its last line.
set -euo pipefail
source "$(dirname "$0")/common.sh"
# Keyed by this script, its patch and the toolchain (which holds the
# compiler's hardening flags), so that a changed configuration builds anew
# instead of reusing a Qt built some other way.
patch_file=$brindex_windows_dir/patches/qtbase-windows-shorter-build.patch
key=$(cat "$0" "$patch_file" "$brindex_windows_dir/toolchain-mingw64.cmake" | sha256sum | cut -c1-12)
prefix=$brindex_windows_cache/qt6-6.4.2-mingw64-$key
stamp=$prefix/.complete

if [[ -f $stamp ]]; then
  echo "$prefix"
  exit 0
fi

echo "== Cross Qt not cached in $prefix: building it from Debian's qt6-base source (about 25 minutes on 2 cores)" >&2
brindex_ensure_packages "${brindex_cross_packages[@]}" patch
toolchain=$(brindex_toolchain)
work=$brindex_windows_cache/qt6-build-$key
rm -rf "$work" "$prefix"
src=$(brindex_source_package qt6-base "$work")
[[ -n $src ]] || { echo "qt6-base source not found" >&2; exit 1; }
patch -d "$src" -p1 --quiet <"$patch_file"

modules=(
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON -DFEATURE_accessibility=ON
  # wintab, which tablet events need, is not in Debian's source.
  -DFEATURE_tabletevent=OFF
  # Turning off OpenGL takes both.
  -DINPUT_opengl=no -DFEATURE_opengl=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
)
plugins=(
  # The direct2d platform plugin; Direct 2D itself stays on, since Gui's
  # DirectWrite font engine is built only with it.
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_ico=OFF -DFEATURE_gif=OFF
)
# Classes that the program and its tests never use, and that none of the
# classes they use (the window's controls, QMessageBox, tooltips, the
# windowsvista style, accessibility) depends on; the date edit (built on the
# calendar), graphics effects (on graphics view) and the undo view (on undo
# stacks) go with them. The windowsvista style draws item views, tab bars,
# tool bars and the input dialog, so those stay.
unused_gui=(
  -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_movie=OFF -DFEATURE_undocommand=OFF
  -DFEATURE_filesystemmodel=OFF -DFEATURE_systemtrayicon=OFF
)
unused_widgets=(
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_splitter=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_keysequenceedit=OFF
  -DFEATURE_commandlinkbutton=OFF -DFEATURE_textbrowser=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_scroller=OFF -DFEATURE_wizard=OFF -DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_colordialog=OFF -DFEATURE_errormessage=OFF -DFEATURE_progressdialog=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_columnview=OFF -DFEATURE_listwidget=OFF
  -DFEATURE_treewidget=OFF -DFEATURE_tablewidget=OFF -DFEATURE_datawidgetmapper=OFF
)
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DFEATURE_pkg_config=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  "${modules[@]}" "${plugins[@]}" "${unused_gui[@]}" "${unused_widgets[@]}" \
  >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }

start=$(date +%s)
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1
echo "== Cross Qt built in $(( $(date +%s) - start )) s" >&2
rm -rf "$work"
touch "$stamp"
echo "$prefix"
