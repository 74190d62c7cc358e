#!/usr/bin/env bash
# The three packages (folder in BRINDEX_DEBS) installed with apt over the
# single package brindex 3.1.0 that CPack made, which held all their files:
# a stand-in of it, built here with dpkg-deb from that package's file list,
# is installed first. apt must then install all three, each file ends up
# owned by the package that now ships it with its own content, dpkg finds
# nothing half-installed, and their purge leaves none of the old files.
# All of it in a throwaway root (throwaway_root.sh), never on this machine.
# Skips (77) without BRINDEX_DEBS or root, or where their dependencies are
# not installed on this machine (nothing is downloaded).
#   deb_upgrade_cpack_test.sh LIST_DIR
set -euo pipefail
lists=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
packages=(brindex brindexctl brindex-udev)
source "$here/deb_upgrade_common.sh"

if [[ ${2:-} != --inside ]]; then
  deb_upgrade_require_root_and_debs
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The stand-in: every file of the old package, each saying what it is.
  old=$work/old
  while read -r file; do
    mkdir -p "$(dirname "$old/$file")"
    content=$(printf '#!/bin/sh\necho "brindex 3.1.0 (CPack) stand-in: %s"\n' "$file")
    if [[ $file == *.gz ]]; then gzip -n -9 <<<"$content" >"$old/$file"; else echo "$content" >"$old/$file"; fi
    [[ $file != usr/bin/* ]] || chmod 755 "$old/$file"
  done <"$lists/brindex-cpack-3.1.0.files"
  mkdir "$old/DEBIAN"
  cat >"$old/DEBIAN/control" <<CONTROL
Package: brindex
Version: 3.1.0
Architecture: $(dpkg --print-architecture)
Maintainer: Brindex maintainers <maintainers@brindex.invalid>
Section: utils
Priority: optional
Description: settings tool for Tamvero 3 staircase-lighting controllers
 A stand-in of the package that CPack made.
CONTROL
  dpkg-deb --root-owner-group -Zgzip -b "$old" "$work/brindex_3.1.0_cpack.deb" >/dev/null
  deb_upgrade_copy_debs "$BRINDEX_DEBS" "$work/new"
  "$here/throwaway_root.sh" --bind "$work" --bind "$here" -- "$here/$(basename "$0")" "$lists" --inside "$work"
  exit
fi

work=$3
deb_upgrade_require_dependencies "$work"/new/*.deb
check "apt installs the stand-in of the CPack package" apt install "$work/brindex_3.1.0_cpack.deb"
check "  which owns the udev rule" eval '[[ $(dpkg -S /usr/lib/udev/rules.d/60-brindex.rules) == "brindex: "* ]]'
check "apt installs the three packages over it" apt install "$work"/new/*.deb
deb_upgrade_check_installed "$work/new"
check "no file of the stand-in is left" \
  eval '! (sed "s|^|/|" "$lists/brindex-cpack-3.1.0.files" | xargs zgrep -l "CPack) stand-in" 2>/dev/null)'
check "apt purges all three" apt purge "${packages[@]}"
check "none of the old package's files is left" eval '! (sed "s|^|/|" "$lists/brindex-cpack-3.1.0.files" | xargs ls -d 2>/dev/null | grep .)'
deb_upgrade_done
