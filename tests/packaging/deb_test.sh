#!/usr/bin/env bash
# Builds the Debian package with cpack into a scratch folder and checks it:
# exactly the expected files, the control fields, and a Depends line that
# dpkg-shlibdeps derived from the linked libraries. Skips (77) without
# dpkg-shlibdeps, which the package's Depends needs.
set -euo pipefail
build_dir=$1 expected=$2
command -v dpkg-shlibdeps >/dev/null || { echo "SKIP: dpkg-shlibdeps is missing (dpkg-dev)"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
debs=("$out"/brindex_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL expected one brindex_*.deb in $out"; ls "$out"; exit 1; }
deb=${debs[0]}

# dpkg-deb -c lists "./usr/bin/brindex" and the like; directories end in "/".
if ! diff -u "$expected" <(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort); then
  echo "FAIL the package's files differ from $expected (- expected, + packaged)"
  exit 1
fi

failures=0
field() { dpkg-deb -f "$deb" "$1"; }
check() {  # check <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok   $description"; else echo "FAIL $description"; failures=$((failures + 1)); fi
}
depends=$(field Depends)
check "Package is brindex" test "$(field Package)" = brindex
check "Maintainer is set" test -n "$(field Maintainer)"
check "Description is set" test -n "$(field Description)"
check "Architecture is the build machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
# Nothing in our configuration names a dependency: these come from shlibdeps.
check "Depends has libc6 with a version ($depends)" grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' <<<"$depends"
check "Depends has the Qt Widgets library ($depends)" grep -Eq '(^|, )libqt6widgets6( |,|$)' <<<"$depends"
# On Linux the programs talk to hidraw themselves: Debian 12's hidapi crashes
# when a device goes while it is listed or opened.
check "Depends has libudev and no hidapi ($depends)" \
  bash -c '[[ $1 =~ (^|,\ )libudev1( |,|$) && ! $1 =~ hidapi ]]' _ "$depends"
# lintian's copyright checks find nothing; its other tags are printed.
if command -v lintian >/dev/null; then
  lintian_out=$(lintian --no-cfg --display-level '>=pedantic' --display-experimental "$deb" 2>&1 || true)
  [[ -n $lintian_out ]] && echo "$lintian_out"
  copyright_tags=$(grep -Ei '^[EWIPX]: brindex[^:]*: [^ ]*(copyright|dep5|licen[cs]e)' <<<"$lintian_out" || true)
  check "lintian finds no copyright problem${copyright_tags:+: $copyright_tags}" test -z "$copyright_tags"
else
  echo "note: lintian is not installed; its copyright checks did not run"
fi
[[ $failures -eq 0 ]]
