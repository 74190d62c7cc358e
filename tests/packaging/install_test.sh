#!/usr/bin/env bash
# cmake --install with the /usr prefix into a scratch DESTDIR: exactly the
# files the packages hold appear (less the documentation that debhelper
# adds, and with the manual pages not yet compressed), and AppStream
# accepts the installed tree (metainfo, desktop entry and icon found where it
# looks for them).
#   install_test.sh BUILD_DIR PACKAGE.files...
set -euo pipefail
build_dir=$1; shift
destdir=$(mktemp -d)

expected=$destdir.expected
trap 'rm -rf "$destdir" "$expected"' EXIT
cat "$@" | grep -Ev '^usr/share/doc/' | sed 's|^\(usr/share/man/.*\)\.gz$|\1|' | LC_ALL=C sort > "$expected"

DESTDIR=$destdir cmake --install "$build_dir" --prefix /usr >/dev/null
if ! diff -u "$expected" <(cd "$destdir" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); then
  echo "FAIL the installed files differ from the packages' lists (- expected, + installed)"
  exit 1
fi
[[ -x $destdir/usr/bin/brindex ]] || { echo "FAIL usr/bin/brindex is not executable"; exit 1; }
appstreamcli validate-tree --no-net "$destdir"
echo "installed exactly the $(wc -l < "$expected") expected files"
