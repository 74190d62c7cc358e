#!/usr/bin/env bash
# udev_rule_real_test.sh on a machine where the package is installed: in a
# private mount namespace the system's rules folder is a copy of its own
# with the rule added, as the package puts it there. The cases must come out
# as they do where it is not installed.
#   udev_rule_installed_test.sh RULE
set -euo pipefail
rule=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
[[ $(id -u) -eq 0 ]] || { echo "SKIP: needs root for the private mount namespace"; exit 77; }
unshare -m --propagation private true 2>/dev/null || { echo "SKIP: cannot create a mount namespace"; exit 77; }
copy=$(mktemp -d)
trap 'rmdir "$copy"' EXIT
unshare -m --propagation private bash -s "$rule" "$here" "$copy" <<'NAMESPACE'
set -euo pipefail
rule=$1 here=$2 copy=$3
system=/usr/lib/udev/rules.d
mount -t tmpfs none "$copy"
cp -a "$system/." "$copy/"
cp "$rule" "$copy/"
mount --bind "$copy" "$system"
exec "$here/udev_rule_real_test.sh" "$rule"
NAMESPACE
