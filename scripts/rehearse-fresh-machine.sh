#!/usr/bin/env bash
# Rehearses README's two commands on a machine that has never seen the
# project: a new Debian 12 root made with mmdebstrap (the minimal system and
# git), given this machine's trust store, apt source and npm settings so that
# it reaches the same registries, with a clean clone of this checkout's
# commit (HEAD; changes not committed are not in it) in /root/brindex. There
# the window is built and started headless for a few seconds
# (scripts/run.sh), then the test command runs (scripts/test.sh). Each step's
# time is printed. Needs root.
#
#   scripts/rehearse-fresh-machine.sh [--keep] ROOT
#
# ROOT must not exist yet, or be a root kept by an earlier run with --keep:
# then the packages installed there stay and only the clone is new. Without
# --keep the root is removed at the end. Every mount is made in a private
# mount namespace, so nothing stays mounted once the rehearsal ends, and the
# root is removed only when nothing is mounted in it.
#   BRINDEX_REHEARSAL_WINDOW_SECONDS  how long the window must stay up (5)
set -euo pipefail
cd "$(dirname "$0")/.."
keep=no
if [[ ${1:-} == --keep ]]; then keep=yes; shift; fi
[[ $# -eq 1 ]] || { echo "usage: scripts/rehearse-fresh-machine.sh [--keep] ROOT" >&2; exit 2; }
root=$(realpath -m "$1")
[[ $(id -u) -eq 0 ]] || { echo "rehearse: needs root (mmdebstrap, chroot and mounts)" >&2; exit 1; }
case $root/ in
  "$PWD"/*) echo "rehearse: $root is inside this checkout; give a folder outside it" >&2; exit 1 ;;
esac
marker=$root/.brindex-rehearsal-root
if [[ -e $root && ! -e $marker ]]; then
  echo "rehearse: $root exists and is no root kept by an earlier rehearsal" >&2
  exit 1
fi
sources=/etc/apt/sources.list.d/debian.sources
[[ -f $sources ]] || { echo "rehearse: this machine has no $sources to give the root" >&2; exit 1; }
scripts/install-deps.sh mmdebstrap

elapsed() { echo "$(($(date +%s) - $1)) s"; }
remove_root() {
  if findmnt -rn -o TARGET | awk -v root="$root" '$0 == root || index($0, root "/") == 1 { found = 1 } END { exit !found }'; then
    echo "rehearse: something is still mounted in $root; it is left as it is" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}
if [[ $keep == no ]]; then trap 'remove_root' EXIT; fi

if [[ ! -e $marker ]]; then
  start=$(date +%s)
  # The machine's own source file, as the root's only one.
  mmdebstrap --quiet --variant=minbase --include=git,ca-certificates bookworm "$root" "$sources"
  echo "== rehearse: mmdebstrap took $(elapsed "$start")"
  # The certificate authorities that this machine trusts beyond Debian's own
  # (the registries may be reached through one of them), for apt, git and npm.
  mkdir -p "$root/usr/local/share/ca-certificates"
  for ca in /usr/local/share/ca-certificates/*.crt; do
    [[ -e $ca ]] && cp "$ca" "$root/usr/local/share/ca-certificates/"
  done
  chroot "$root" update-ca-certificates >/dev/null
  if [[ -f /etc/npmrc ]]; then cp /etc/npmrc "$root/etc/npmrc"; fi
  touch "$marker"
else
  echo "== rehearse: reusing the root kept in $root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A clean clone of this checkout's commit; the copy of an earlier run goes.
rm -rf --one-file-system "$root/root/brindex"
git clone --quiet --no-hardlinks "$PWD" "$root/root/brindex"
git -C "$root/root/brindex" checkout --quiet --detach "$(git rev-parse HEAD)"
echo "== rehearse: commit $(git rev-parse --short HEAD) in $root/root/brindex"

# Inside the root, as a new user there would: README's commands, each timed.
# The window counts as started once run.sh has become the program (it execs
# it) and is still running a few seconds later.
inside=$(cat <<'INSIDE'
set -euo pipefail
cd /root/brindex
elapsed() { echo "$(($(date +%s) - $1)) s"; }
start=$(date +%s)
QT_QPA_PLATFORM=offscreen scripts/run.sh >/tmp/run.log 2>&1 &
window=$!
until [[ $(readlink "/proc/$window/exe" 2>/dev/null) == */brindex ]]; do
  if ! kill -0 "$window" 2>/dev/null; then
    status=0; wait "$window" || status=$?
    tail -n 60 /tmp/run.log
    echo "== rehearse: scripts/run.sh ended with status $status before the window started"
    exit 1
  fi
  sleep 0.5
done
echo "== rehearse: scripts/run.sh started the window after $(elapsed "$start")"
sleep "$WINDOW_SECONDS"
if ! kill -0 "$window" 2>/dev/null; then
  tail -n 60 /tmp/run.log
  echo "== rehearse: the window ended within $WINDOW_SECONDS s"
  exit 1
fi
kill "$window"; wait "$window" 2>/dev/null || true
echo "== rehearse: first command (scripts/run.sh, the window up for $WINDOW_SECONDS s) took $(elapsed "$start")"
start=$(date +%s)
status=0
scripts/test.sh || status=$?
echo "== rehearse: test command (scripts/test.sh) ended with status $status after $(elapsed "$start")"
exit "$status"
INSIDE
)
# The root as a mount point of its own lets unshare inside it (the page
# tests' private policy folder, for one) change its mounts' propagation.
status=0
unshare -m --propagation private bash -s "$root" "$inside" "${BRINDEX_REHEARSAL_WINDOW_SECONDS:-5}" <<'NAMESPACE' || status=$?
set -euo pipefail
root=$1 inside=$2 seconds=$3
mount --bind "$root" "$root"
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount -t tmpfs tmpfs "$root/run"
exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt WINDOW_SECONDS="$seconds" \
  bash -c "$inside"
NAMESPACE
if [[ $status -eq 0 ]]; then echo "== rehearse: passed"; else echo "== rehearse: FAILED (status $status)"; fi
exit "$status"
