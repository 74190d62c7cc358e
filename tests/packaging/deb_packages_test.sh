#!/usr/bin/env bash
# The .deb files that dpkg-buildpackage made (folder in BRINDEX_DEBS): each
# holds exactly the files of its list, its control fields are right, and
# its Depends come from the libraries it links (dpkg-shlibdeps): Qt Widgets
# for the window, Qt Core and nothing of the desktop for the companion.
# Skips (77) when no package folder is named.
#   deb_packages_test.sh LIST_DIR
set -euo pipefail
lists=$1
[[ -n ${BRINDEX_DEBS:-} ]] || { echo "SKIP: BRINDEX_DEBS names no folder of built packages"; exit 77; }
arch=$(dpkg --print-architecture)

failures=0
check() {  # check <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok   $description"; else echo "FAIL $description"; failures=$((failures + 1)); fi
}
has() { grep -Eq "(^|, )$1( |,|$)" <<<"$2"; }

declare -A deb
for package in brindex brindexctl brindex-udev; do
  wanted=$arch; [[ $package == brindex-udev ]] && wanted=all
  found=("$BRINDEX_DEBS/${package}_"*"_$wanted.deb")
  [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || { echo "FAIL expected one ${package}_*_$wanted.deb in $BRINDEX_DEBS"; exit 1; }
  deb[$package]=${found[0]}
  # dpkg-deb -c lists "./usr/bin/brindex" and the like; directories end in "/".
  if diff -u "$lists/$package.files" \
      <(dpkg-deb -c "${deb[$package]}" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort); then
    echo "ok   $package holds exactly the files of $package.files"
  else
    echo "FAIL $package: its files differ from $package.files (- expected, + packaged)"
    failures=$((failures + 1))
  fi
  check "$package: Package, Architecture $wanted, Maintainer, Description" \
    test "$(dpkg-deb -f "${deb[$package]}" Package)" = "$package" -a \
         "$(dpkg-deb -f "${deb[$package]}" Architecture)" = "$wanted" -a \
         -n "$(dpkg-deb -f "${deb[$package]}" Maintainer)" -a -n "$(dpkg-deb -f "${deb[$package]}" Description)"
done

version=$(dpkg-deb -f "${deb[brindex-udev]}" Version)
window=$(dpkg-deb -f "${deb[brindex]}" Depends)
companion=$(dpkg-deb -f "${deb[brindexctl]}" Depends)
echo "brindex Depends: $window"
echo "brindexctl Depends: $companion"
# Nothing in debian/control names a library: these come from shlibdeps.
for package in brindex brindexctl; do
  depends=$(dpkg-deb -f "${deb[$package]}" Depends)
  check "$package depends on the udev rule of its own version" has "brindex-udev \\(= $(sed 's/[.+~]/\\&/g' <<<"$version")\\)" "$depends"
  check "$package depends on libc6 with a version" has 'libc6 \(>= [0-9.~]+\)' "$depends"
  # On Linux the programs talk to hidraw themselves: Debian 12's hidapi
  # crashes when a device goes while it is listed or opened.
  check "$package depends on libudev and on no hidapi" \
    eval 'has libudev1 "$depends" && ! grep -q hidapi <<<"$depends"'
done
check "brindex depends on Qt Widgets" has libqt6widgets6 "$window"
check "brindex recommends qt6-wayland" has qt6-wayland "$(dpkg-deb -f "${deb[brindex]}" Recommends)"
check "brindexctl depends on Qt Core" has libqt6core6 "$companion"
check "brindexctl depends on no Qt Gui or Widgets" eval '! has "libqt6(gui|widgets)6" "$companion"'

# A box without a desktop installs the companion: nothing that its
# dependencies pull in, all the way down, is a graphical library.
closure=$(sed 's/([^)]*)//g; s/[|,]/\n/g' <<<"$companion" | awk 'NF {print $1}' | grep -v '^brindex-udev$' |
  xargs apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances 2>/dev/null | grep -v '^ ' | sed 's/^<\(.*\)>$/\1/' | LC_ALL=C sort -u) ||
  { echo "FAIL apt-cache cannot follow brindexctl's dependencies: $companion"; exit 1; }
graphical=$(grep -E '^(libqt6(gui|widgets|opengl)|libx11-|libxcb1|libgl1|libegl1|libwayland-client|libfontconfig|libfreetype)' \
  <<<"$closure" || true)
check "brindexctl's dependencies ($(wc -l <<<"$closure") packages) pull in no graphical library${graphical:+: $graphical}" \
  test -z "$graphical" -a "$(wc -l <<<"$closure")" -gt 3
[[ $failures -eq 0 ]]
