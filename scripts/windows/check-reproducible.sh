#!/usr/bin/env bash
# Builds brindex.exe and brindexctl.exe a second time, from a copy of this
# checkout in another folder, without ccache, in another time zone and at a
# later time, packages them, and compares: the two programs, every file of
# the zip's folder, the zip and the installer must be bit-identical to the
# first build's. The cross Qt, hidapi and the compilers are the same cached
# ones; the tests are not built twice.
#   check-reproducible.sh <first build dir> <its output dir> <cross Qt> <hidapi> <GoogleTest> <work dir>
set -euo pipefail
source "$(dirname "$0")/common.sh"
first=$(realpath "$1")
first_dist=$(realpath "$2")
qt=$3 hidapi=$4 gtest=$5
work=$(realpath -m "$6")
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be the one the first build had}"
rm -rf "$work"
"$brindex_windows_dir/../copy-tree.sh" "$work/source"
export TZ=Pacific/Kiritimati CCACHE_DISABLE=1
brindex_configure_cross "$work/source" "$work/build" "$qt" "$hidapi" "$gtest"
cmake --build "$work/build" -j "$(nproc)" --target brindex brindexctl >"$work/build.log" ||
  { tail -n 30 "$work/build.log"; exit 1; }
"$brindex_windows_dir/package.sh" "$work/build" "$qt" "$work/dist" >"$work/package.log" ||
  { tail -n 30 "$work/package.log"; exit 1; }

version=$(brindex_built_version "$first")
name=brindex-${version%.*}-win64
failures=0
# A folder missing on either side would compare nothing.
for folder in "$first_dist/$name" "$work/dist/$name"; do
  [[ -d $folder ]] || { echo "FAIL: no folder $folder to compare"; exit 1; }
done
for file in app/brindex.exe ctl/brindexctl.exe; do
  cmp -s "$first/$file" "$work/build/$file" || { echo "FAIL: $file differs between the builds"; failures=$((failures + 1)); }
done
while IFS= read -r file; do
  cmp -s "$first_dist/$name/$file" "$work/dist/$name/$file" ||
    { echo "FAIL: $name/$file differs between the builds"; failures=$((failures + 1)); }
done < <(cd "$first_dist/$name" && find . -type f | sort)
for file in "$name.zip" "brindex-${version%.*}-setup.exe"; do
  cmp -s "$first_dist/$file" "$work/dist/$file" || { echo "FAIL: $file differs between the builds"; failures=$((failures + 1)); }
done
[[ $failures -eq 0 ]] || exit 1
echo "reproducible: brindex.exe, brindexctl.exe, the zip and the installer bit-identical from $work/source"
