#!/usr/bin/env bash
# Prints the Debian version to build the tree (default: this checkout) as.
#
# A release is the commit that raised debian/changelog's version: it builds
# as that version (3.1.0-1). Every later commit builds as a snapshot of it,
# <release>+git<commits since the release>.<commit>, e.g.
# 3.1.0-1+git12.8a97698f0c: it sorts above the release, grows with each
# commit, and stays below the next release, whether that raises the upstream
# version (3.2.0-1) or only the Debian revision (3.1.0-2). The upstream part
# stays project()'s version, which the programs report.
#
# A working tree whose changelog raises the version before it is committed
# builds as that version. A tree without git (an exported release) builds as
# its changelog says. A shallow clone cannot count the commits since the
# release, and is refused.
#   scripts/package-version.sh [TREE]
set -euo pipefail
tree=$(realpath "${1:-$(dirname "$0")/..}")
changelog=debian/changelog
current=$(dpkg-parsechangelog -l "$tree/$changelog" -S Version)

# A tree inside another checkout (a copy in its build folder) has no history
# of its own.
if [[ $(git -C "$tree" rev-parse --show-toplevel 2>/dev/null) != "$tree" ]]; then
  echo "$tree is no git checkout: building the changelog's version $current" >&2
  echo "$current"
  exit 0
fi
if [[ $(git -C "$tree" rev-parse --is-shallow-repository) == true ]]; then
  echo "$tree is a shallow clone: the commits since the release $current cannot be counted" \
    "(git fetch --unshallow)" >&2
  exit 1
fi

# The release commit: the oldest of the latest run of commits to the
# changelog whose newest entry has the current version.
top_version() { git -C "$tree" show "$1:$changelog" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p'; }
release=
while IFS= read -r commit; do
  [[ $(top_version "$commit") == "$current" ]] || break
  release=$commit
done < <(git -C "$tree" log --format=%H -- "$changelog")

count=0
[[ -z $release ]] || count=$(git -C "$tree" rev-list --count "$release..HEAD")
if [[ $count -eq 0 ]]; then
  echo "$current"
else
  echo "$current+git$count.$(git -C "$tree" rev-parse HEAD | cut -c1-10)"
fi
