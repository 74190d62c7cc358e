#!/usr/bin/env bash
# cmake --install with the /usr prefix into a scratch DESTDIR: exactly the
# expected files appear, and AppStream accepts the installed tree (metainfo,
# desktop entry and icon found where it looks for them).
set -euo pipefail
build_dir=$1 expected=$2
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT

DESTDIR=$destdir cmake --install "$build_dir" --prefix /usr >/dev/null
if ! diff -u "$expected" <(cd "$destdir" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); then
  echo "FAIL the installed files differ from $expected (- expected, + installed)"
  exit 1
fi
[[ -x $destdir/usr/bin/brindex ]] || { echo "FAIL usr/bin/brindex is not executable"; exit 1; }
appstreamcli validate-tree --no-net "$destdir"
echo "installed exactly the $(wc -l < "$expected") expected files"
