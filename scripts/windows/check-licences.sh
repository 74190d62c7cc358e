#!/usr/bin/env bash
# The licence texts in what Windows users get: the zip, and the folder the
# installer installed. Each must hold the program's licence (GPL-3.0-or-later)
# and the notice of every part it carries: Qt's (LGPL-3, with the full
# text), the mingw-w64 runtime's (GCC's runtime library exception), winpthreads',
# the statically linked hidapi's and that of Qt's Russian catalogue; and
# licenses\README.txt names each shipped DLL and catalogue under a notice.
# Lists the licence files of each.
#   check-licences.sh <zip or folder>...
set -euo pipefail
export LC_ALL=C
required=(
  "LICENSE.txt|GNU GENERAL PUBLIC LICENSE"
  "licenses/qt6-base.txt|LGPL-3"
  "licenses/common-licenses/LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE"
  "licenses/common-licenses/GPL-3.txt|GNU GENERAL PUBLIC LICENSE"
  "licenses/gcc-mingw-w64.txt|GCC Runtime Library Exception"
  "licenses/mingw-w64.txt|winpthreads"
  "licenses/hidapi.txt|HIDAPI"
  "licenses/qt6-translations.txt|qttranslations"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for place in "$@"; do
  folder=$place
  if [[ -f $place ]]; then
    folder=$work/$(basename "$place")
    mkdir -p "$folder"
    unzip -q "$place" -d "$folder"
    folder=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -print -quit)
  fi
  echo "licence files in $place:"
  (cd "$folder" && find LICENSE.txt licenses -type f 2>/dev/null | sort | sed 's/^/  /') || true
  for entry in "${required[@]}"; do
    file=${entry%%|*} phrase=${entry#*|}
    grep -qF "$phrase" "$folder/$file" 2>/dev/null || fail "$place: no $file saying \"$phrase\""
  done
  while IFS= read -r shipped; do
    grep -qxF "  $shipped"$'\r' "$folder/licenses/README.txt" 2>/dev/null ||
      fail "$place: licenses/README.txt names no notice for $shipped"
  done < <(cd "$folder" && find . -type f \( -name '*.dll' -o -name '*.qm' \) | sed 's|^\./||' | sort)
  while IFS= read -r program; do
    grep -qxF "  $program (linked into it)"$'\r' "$folder/licenses/README.txt" 2>/dev/null ||
      fail "$place: licenses/README.txt names no notice for hidapi linked into $program"
  done < <(cd "$folder" && find . -maxdepth 1 -name '*.exe' ! -name uninstall.exe | sed 's|^\./||' | sort)
done
[[ $failures -eq 0 ]]
