#!/usr/bin/env bash
# Puts the licence texts into the staged folder of the Windows packages:
# LICENSE.txt, the program's own (GPL-3.0-or-later), and licenses\ with the
# notice of each part shipped beside it or linked into it, as Debian states
# it in the copyright file of the package the part comes from: Qt (the
# cross Qt is built from Debian's qt6-base source), the mingw-w64 runtime
# DLLs (gcc-mingw-w64, mingw-w64) and the statically linked hidapi. The
# licence texts those files name in /usr/share/common-licenses go into
# licenses\common-licenses, and licenses\README.txt says which notice covers
# which file. A shipped DLL with no known notice stops the packaging.
#   collect-notices.sh <staged folder> <build dir> <cross Qt prefix> <folder the files came from>...
set -euo pipefail
source "$(dirname "$0")/common.sh"
export LC_ALL=C
stage=$1 build=$2 qt=$(realpath "$3")
shift 3
origins=("$@")
root=$(realpath "$brindex_windows_dir/../..")
notices=$stage/licenses
rm -rf "$notices"
mkdir -p "$notices/common-licenses"
# Windows' own editors read either line ending; older Notepads need CRLF.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$root/LICENSE" "$stage/LICENSE.txt"

declare -A covers  # notice file -> the shipped files it covers
add_notice() {  # add_notice <source package> <copyright file> <shipped file>
  [[ -f $2 ]] || { echo "no copyright file $2 for $3" >&2; exit 1; }
  [[ -f $notices/$1.txt ]] || crlf "$2" "$notices/$1.txt"
  covers[$1.txt]+="  $3"$'\n'
}
source_of() { dpkg-query -W -f='${source:Package}' "$1"; }

# Qt's files come from the cross build, whose sources are those of the
# Debian package libqt6core6 comes from, of the same upstream version.
qt_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$qt/lib/cmake/Qt6/Qt6ConfigVersion.cmake")
debian_qt=$(dpkg-query -W -f='${Version}' libqt6core6)
[[ $debian_qt == "$qt_version"* ]] ||
  { echo "the cross Qt is $qt_version, Debian's qt6-base $debian_qt: its notice would not match" >&2; exit 1; }
# Every file shipped but the programs and their settings comes from one of
# the folders given: the cross Qt's, or a Debian package's (the mingw
# runtime, Qt's Russian catalogue).
while IFS= read -r name; do
  if [[ -f $qt/bin/$name || -f $qt/plugins/$name ]]; then
    add_notice "$(source_of libqt6core6)" /usr/share/doc/libqt6core6/copyright "$name"
    continue
  fi
  owner=
  for dir in "${origins[@]}"; do
    [[ $(realpath "$dir") != "$qt"/* && -f $dir/$(basename "$name") ]] || continue
    owner=$(dpkg -S "$dir/$(basename "$name")" | cut -d: -f1)
    break
  done
  [[ -n $owner ]] || { echo "no notice known for the shipped $name" >&2; exit 1; }
  add_notice "$(source_of "$owner")" "/usr/share/doc/$owner/copyright" "$name"
done < <(cd "$stage" && find . -type f ! -name '*.exe' ! -name qt.conf ! -name LICENSE.txt ! -path './licenses/*' |
  sed 's|^\./||' | sort)

# hidapi is linked into the programs from the prefix the build was configured with.
hidapi_dir=$(sed -n 's/^hidapi_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ -n $hidapi_dir ]] || { echo "$build names no hidapi, which the programs link" >&2; exit 1; }
hidapi_prefix=$(realpath "$hidapi_dir/../../..")
for program in "$stage"/*.exe; do
  add_notice hidapi "$hidapi_prefix/share/doc/hidapi/copyright" "$(basename "$program") (linked into it)"
done

# The full texts that the notices point to in /usr/share/common-licenses.
grep -ho '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]' "$notices"/*.txt | sort -u |
  while IFS= read -r text; do
    [[ -f $text ]] && crlf "$(realpath "$text")" "$notices/common-licenses/$(basename "$text").txt"
  done

{
  echo "Brindex is free software under the GNU General Public License, version 3"
  echo "or (at your option) any later version: LICENSE.txt beside the program."
  echo
  echo "The parts it carries, and the notice of each as Debian states it in the"
  echo "copyright file of the package it comes from. Where a notice names a file"
  echo "in /usr/share/common-licenses, that text is in common-licenses here."
  echo
  for notice in $(printf '%s\n' "${!covers[@]}" | sort); do
    echo "$notice:"
    printf '%s' "${covers[$notice]}"
  done
} | sed 's/$/\r/' >"$notices/README.txt"
