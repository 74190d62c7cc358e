#!/usr/bin/env bash
# The versions that scripts/package-version.sh gives a history of commits,
# in a scratch repository holding debian/changelog: the release commit
# builds as the changelog's version, each later commit as a version above
# the one before (also over a changelog edit that is no release), a release
# raising the changelog's version sorts above every snapshot before it, and
# a tree without git, or one inside another checkout, builds as its
# changelog says. A shallow clone is refused rather than mis-counted.
#   package_version_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
version_of() { "$source_dir/scripts/package-version.sh" "$@" 2>/dev/null; }
command -v git >/dev/null || { echo "SKIP: no git"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
mkdir -p "$repo/debian"
cp "$source_dir/debian/changelog" "$repo/debian/"
release=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
git() { command git -C "$repo" -c user.name=t -c user.email=t@t.invalid -c commit.gpgsign=false -c init.defaultBranch=main "$@"; }
git init -q
commit() { git add -A && git commit -q --allow-empty -m "$1"; }
raise() {  # raise <version>: a new changelog entry on top
  { echo "brindex ($1) unstable; urgency=medium"; echo; echo "  * Release."; echo
    echo " -- T <t@t.invalid>  Mon, 04 Jan 2027 10:00:00 +0000"; echo; cat "$repo/debian/changelog"; } >"$work/c"
  mv "$work/c" "$repo/debian/changelog"
}

failures=0
check() {  # check <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok   $description"; else echo "FAIL $description"; failures=$((failures + 1)); fi
}
matches() { [[ -n $1 && $1 == $2 ]]; }
previous=
step() {  # step <description> <expected version or a pattern>: the tree's version, above the previous one
  local version
  version=$(version_of "$repo")
  check "$1: $version" matches "$version" "$2"
  [[ -z $previous ]] || check "  sorts above $previous" dpkg --compare-versions "$version" gt "$previous"
  previous=$version
}

commit "the release"
step "the release commit" "$release"
echo x >"$repo/file"; commit "a change"
step "one commit later" "$release+git1.$(git rev-parse HEAD | cut -c1-10)"
commit "another"; commit "and another"
step "three commits later" "$release+git3.*"
sed -i '3s/$/ (reworded)/' "$repo/debian/changelog"; commit "the changelog reworded, no release"
step "a changelog edit that keeps the version" "$release+git4.*"
raise 3.1.0-2
check "a working tree raising the version, uncommitted: 3.1.0-2" test "$(version_of "$repo")" = 3.1.0-2
commit "release 3.1.0-2"
step "the commit raising the Debian revision" 3.1.0-2
commit "after it"
step "a commit after that release" "3.1.0-2+git1.*"
raise 3.2.0-1; commit "release 3.2.0"
step "the commit raising the upstream version" 3.2.0-1

mkdir "$work/exported"; cp -r "$repo/debian" "$work/exported/"
check "a tree without git builds as its changelog says" test "$(version_of "$work/exported")" = 3.2.0-1
mkdir -p "$repo/build-x"; cp -r "$repo/debian" "$repo/build-x/"; echo 'build-x/' >"$repo/.gitignore"
check "so does a copy inside a checkout" test "$(version_of "$repo/build-x")" = 3.2.0-1
command git clone -q --depth 1 "file://$repo" "$work/shallow" 2>/dev/null
check "a shallow clone is refused" eval '! version_of "$work/shallow"'
[[ $failures -eq 0 ]]
