#!/usr/bin/env bash
# The files as the packages (folder in BRINDEX_DEBS) install them: the menu
# entry and the AppStream metadata validate without a complaint, AppStream
# accepts the installed tree, and the udev rule tags the controller, and
# nothing else, in the checker and in the system's own udev (udevadm test,
# which needs root for its private namespace and is left out without it).
# Skips (77) when no package folder is named.
#   deb_files_test.sh TESTS_DIR
set -euo pipefail
here=$1
[[ -n ${BRINDEX_DEBS:-} ]] || { echo "SKIP: BRINDEX_DEBS names no folder of built packages"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$BRINDEX_DEBS"/*.deb; do dpkg-deb -x "$deb" "$root"; done

status=0
run() {  # run <description> <command...>; a skip (77) is reported, not failed
  local description=$1 result=0; shift
  "$@" || result=$?
  case $result in
    0) echo "ok   $description" ;;
    77) echo "note $description: skipped here" ;;
    *) echo "FAIL $description"; status=1 ;;
  esac
}
run "desktop-file-validate" "$here/text_file_test.sh" desktop-file-validate "$root/usr/share/applications/brindex.desktop"
run "appstreamcli validate" "$here/text_file_test.sh" appstreamcli validate --no-net \
  "$root/usr/share/metainfo/io.github.brindex.Brindex.metainfo.xml"
run "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
rule=$root/usr/lib/udev/rules.d/60-brindex.rules
run "udev rule checker" python3 "$here/udev_rule_check.py" "$rule"
run "udevadm test of the rule" "$here/udev_rule_real_test.sh" "$rule"
exit $status
