#!/usr/bin/env bash
# Makes the portable zip and the installer from a cross build:
#   package.sh <build dir> <cross Qt prefix> <output dir>
# The folder holds the executables, the two Qt plugins the program loads
# (the windows platform, the windowsvista style) and exactly the DLLs that
# these import, found by reading their import tables; everything stripped.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$(realpath "$1")
qt=$(realpath "$2")
out=$(realpath -m "$3")
version=3.1
full_version=3.1.0
name=brindex-$version-win64
stage=$out/$name
dll_dirs=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

rm -rf "$stage" "$out/$name.zip" "$out/brindex-$version-setup.exe"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/app/brindex.exe" "$stage/"
[[ -f $build/ctl/brindexctl.exe ]] && cp "$build/ctl/brindexctl.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# Qt's own texts in Russian, which the program loads from its own folder on
# a Russian system; Debian's catalogue is of the same Qt release.
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/"

imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
# The DLLs that the staged files import, and theirs in turn; system DLLs are
# in none of the folders searched.
pending=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [[ ${#pending[@]} -gt 0 ]]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while IFS= read -r dll; do
    [[ -e $stage/$dll ]] && continue
    for dir in "${dll_dirs[@]}"; do
      if [[ -f $dir/$dll ]]; then
        cp "$dir/$dll" "$stage/$dll"
        pending+=("$stage/$dll")
        break
      fi
    done
  done < <(imports "$file")
done
find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

(cd "$out" && rm -f "$name.zip" && zip -q -9 -r -X "$name.zip" "$name")

# The installer's file list: what to install and, in reverse, what to remove.
files_nsh=$out/brindex-files.nsh
{
  echo '!macro BRINDEX_INSTALL_FILES'
  (cd "$stage" && find . -type d | sort) | while IFS= read -r dir; do
    rel=${dir#./}; [[ $dir == . ]] && rel=
    echo "  SetOutPath \"\$INSTDIR${rel:+\\${rel//\//\\}}\""
    (cd "$stage/$dir" && find . -maxdepth 1 -type f | sort) | while IFS= read -r file; do
      echo "  File \"$stage/${rel:+$rel/}${file#./}\""
    done
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro BRINDEX_REMOVE_FILES'
  (cd "$stage" && find . -type f | sort) | while IFS= read -r file; do
    rel=${file#./}
    echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
  done
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r dir; do
    rel=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done
  echo '!macroend'
} >"$files_nsh"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -WX -DVERSION=$version -DFULL_VERSION=$full_version -DFILES="$files_nsh" -DSIZE_KB="$size_kb" \
  -DICON="$(realpath "$brindex_windows_dir/../../app/resources/brindex.ico")" \
  -DOUTFILE="$out/brindex-$version-setup.exe" "$brindex_windows_dir/../../packaging/windows/brindex.nsi" >/dev/null

echo "$out/$name.zip: $(stat -c %s "$out/$name.zip") bytes"
(cd "$out" && unzip -Z1 "$name.zip" | grep -v '/$' | sed 's/^/  /')
echo "$out/brindex-$version-setup.exe: $(stat -c %s "$out/brindex-$version-setup.exe") bytes"
