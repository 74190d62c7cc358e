#!/usr/bin/env bash
# Runs a command inside a throwaway root made of this machine's own: an
# overlay of / whose writes go to a tmpfs, chrooted into, in a private mount
# namespace. Packages installed there find the host's installed libraries
# and apt's lists, and leave the host's files, dpkg's database and udev's
# rules untouched; it all goes when the command ends. The root has /proc and
# /dev but no /sys, and no service starts in it. Each folder named with
# --bind is seen at its own path, writable. Needs root.
#   throwaway_root.sh [--bind DIR]... -- COMMAND...
set -euo pipefail
if [[ ${1:-} != --in-namespace ]]; then
  top=$(mktemp -d)
  status=0
  unshare -m --propagation private "$0" --in-namespace "$top" "$@" || status=$?
  rmdir "$top"
  exit $status
fi
top=$2; shift 2
binds=()
while [[ $1 != -- ]]; do
  [[ $1 == --bind ]] || { echo "throwaway_root.sh: unknown option $1" >&2; exit 2; }
  binds+=("$(realpath "$2")"); shift 2
done
shift

mount -t tmpfs throwaway "$top"
mkdir "$top/upper" "$top/work" "$top/root"
mount -t overlay throwaway -o "lowerdir=/,upperdir=$top/upper,workdir=$top/work" "$top/root"
root=$top/root
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
for dir in "${binds[@]}"; do
  mkdir -p "$root$dir"
  mount --bind "$dir" "$root$dir"
done
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
chroot "$root" "$@"
