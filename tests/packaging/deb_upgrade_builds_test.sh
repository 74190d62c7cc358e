#!/usr/bin/env bash
# Two builds in a row, as a developer or CI makes them: the tree is committed
# into a scratch repository, whose first commit stands for the release, and
# scripts/build-packages.sh builds the packages at the next commit and again
# at the one after. The second build's version must sort above the first's,
# and apt, installing the second over the first in a throwaway root
# (throwaway_root.sh), must upgrade all three packages, each file then
# holding the second build's content. Runs where the package tests run
# (BRINDEX_DEBS named), as root; skips (77) otherwise, or where the packages'
# dependencies are not installed on this machine.
#   deb_upgrade_builds_test.sh SOURCE_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
packages=(brindex brindexctl brindex-udev)
source "$here/deb_upgrade_common.sh"

if [[ ${2:-} != --inside ]]; then
  deb_upgrade_require_root_and_debs
  command -v git >/dev/null || skip "no git"
  source_dir=$(realpath "$1")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  repo=$work/repo
  "$source_dir/scripts/copy-tree.sh" "$repo"
  # A tree that is itself a package build's copy carries that build's
  # snapshot entry on top of the release's.
  changelog=$repo/debian/changelog
  if [[ $(dpkg-parsechangelog -l "$changelog" -S Distribution) == UNRELEASED ]]; then
    sed -i '1,/^ -- /d' "$changelog"
    sed -i '1{/^$/d}' "$changelog"
  fi
  git() { command git -C "$repo" -c user.name=t -c user.email=t@t.invalid -c commit.gpgsign=false -c init.defaultBranch=main "$@"; }
  git init -q && git add -A && git commit -q -m "the release"
  build() {  # build <folder>: the packages at a new commit
    git commit -q --allow-empty -m "a commit after it"
    DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS="nocheck parallel=4" \
      "$repo/scripts/build-packages.sh" "$work/$1" >"$work/$1.log" 2>&1 || { tail -n 40 "$work/$1.log"; exit 1; }
    deb_upgrade_copy_debs "$work/$1" "$work/$1-debs"
  }
  build first
  build second
  first=$(dpkg-deb -f "$work"/first-debs/brindexctl_*.deb Version)
  second=$(dpkg-deb -f "$work"/second-debs/brindexctl_*.deb Version)
  check "the second build's version $second sorts above the first's $first" \
    dpkg --compare-versions "$second" gt "$first"
  "$here/throwaway_root.sh" --bind "$work" --bind "$here" -- "$here/$(basename "$0")" - --inside "$work" ||
    failures=$((failures + 1))
  deb_upgrade_done
  exit
fi

work=$3
deb_upgrade_require_dependencies "$work"/first-debs/*.deb
check "apt installs the first build" apt install "$work"/first-debs/*.deb
deb_upgrade_check_installed "$work/first-debs"
check "apt installs the second build over it" apt install "$work"/second-debs/*.deb
deb_upgrade_check_installed "$work/second-debs"
deb_upgrade_done
