#!/usr/bin/env bash
# Makes the portable zip and the installer from a cross build:
#   package.sh <build dir> <cross Qt prefix> <output dir>
# The folder holds the executables, the two Qt plugins the program loads
# (the windows platform, the windowsvista style), qt.conf and exactly the
# DLLs that these import, found by reading their import tables; everything
# stripped. LICENSE.txt and licenses\ hold the licences of all of it
# (collect-notices.sh); the installer shows the program's. The output
# folder ends with SHA256SUMS of every file in it.
#
# Signing, when the vendor's code-signing certificate is given (see sign.sh):
# brindex.exe and brindexctl.exe before they are packed, the installer and
# the uninstaller it carries as makensis writes them.
#
# The same sources, Qt and compilers make the same bytes: every file's time
# is SOURCE_DATE_EPOCH (the last commit's time, unless given), the zip lists
# its entries in one order with no extra fields, and no list depends on the
# locale or the order in which a folder lists its files.
set -euo pipefail
source "$(dirname "$0")/common.sh"
export LC_ALL=C TZ=UTC
build=$(realpath "$1")
qt=$(realpath "$2")
out=$(realpath -m "$3")
root=$(realpath "$brindex_windows_dir/../..")
full_version=$(brindex_built_version "$build")
version=${full_version%.*}
name=brindex-$version-win64
stage=$out/$name
setup=$out/brindex-$version-setup.exe
dll_dirs=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
# strip writes it as the PE time stamp, too.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
epoch=$SOURCE_DATE_EPOCH

signing=()
if brindex_signing_configured; then
  signing=(-DSIGN="$brindex_windows_dir/sign.sh")
  echo "signing with the certificate in $BRINDEX_SIGN_PKCS12"
else
  echo "unsigned: no code-signing certificate given (BRINDEX_SIGN_PKCS12)"
fi

rm -rf "$stage" "$out/$name.zip" "$setup"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/app/brindex.exe" "$stage/"
[[ -f $build/ctl/brindexctl.exe ]] && cp "$build/ctl/brindexctl.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# Qt's own texts in Russian, which the program loads from its own folder on
# a Russian system; Debian's catalogue is of the same Qt release.
translations=/usr/share/qt6/translations
cp "$translations/qtbase_ru.qm" "$stage/"
# Qt takes its plug-ins from the prefix it works out from where Qt6Core.dll
# is; with a lib\libQt6Core.a one folder up, that would be the folder above
# the program's, which anyone may own (the Downloads folder, C:\). qt.conf
# pins the prefix, and with it the plug-ins, to the program's own folder.
printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$stage/qt.conf"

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
"$brindex_windows_dir/collect-notices.sh" "$stage" "$build" "$qt" "${dll_dirs[@]}" "$translations"
find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
if [[ ${#signing[@]} -gt 0 ]]; then
  for exe in "$stage"/*.exe; do "$brindex_windows_dir/sign.sh" "$exe"; done
fi

# Modes and times as the sources give them, not as this machine's umask and
# clock would.
chmod -R u+rw,go-w,a+rX "$stage"
find "$stage" -exec touch -h -d "@$epoch" {} +
(cd "$out" && find "$name" | sort | zip -q -9 -X -@ "$name.zip")

# The installer's file list: what to install and, in reverse, what to remove.
files_nsh=$build/brindex-files.nsh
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
  # What to remove, and what must be replaceable first, in a folder given.
  echo '!macro BRINDEX_REMOVE_FILES folder'
  (cd "$stage" && find . -type f | sort) | while IFS= read -r file; do
    rel=${file#./}
    echo "  Delete \"\${folder}\\${rel//\//\\}\""
  done
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r dir; do
    rel=${dir#./}
    echo "  RMDir \"\${folder}\\${rel//\//\\}\""
  done
  echo '!macroend'
  echo '!macro BRINDEX_CHECK_FILES folder'
  (cd "$stage" && find . -type f | sort) | while IFS= read -r file; do
    rel=${file#./}
    echo "  Push \"\${folder}\\${rel//\//\\}\""
    echo "  Call CheckReplaceable"
  done
  echo '!macroend'
} >"$files_nsh"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -WX -DVERSION=$version -DFULL_VERSION=$full_version -DFILES="$files_nsh" -DSIZE_KB="$size_kb" \
  -DICON="$root/app/resources/brindex.ico" -DLICENSE="$stage/LICENSE.txt" "${signing[@]}" \
  -DOUTFILE="$setup" "$root/packaging/windows/brindex.nsi" >/dev/null
touch -d "@$epoch" "$setup"

"$brindex_windows_dir/write-checksums.sh" "$out"

echo "$out/$name.zip: $(stat -c %s "$out/$name.zip") bytes"
(cd "$out" && unzip -Z1 "$name.zip" | grep -v '/$' | sed 's/^/  /')
echo "$setup: $(stat -c %s "$setup") bytes"
