#!/usr/bin/env bash
# choose_accel_test.sh on a machine where the real-kernel stage has never
# run: /var/cache/brindex is an empty folder here, in a private mount
# namespace, so the machine's own cache stays as it is. The test must say
# that it skips (77), not fail.
#   choose_accel_without_cache_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ $(id -u) -eq 0 ]] || { echo "SKIP: needs root for the private mount namespace"; exit 77; }
unshare -m --propagation private true 2>/dev/null || { echo "SKIP: cannot create a mount namespace"; exit 77; }
empty=$(mktemp -d)
trap 'rmdir "$empty"' EXIT
status=0
output=$(unshare -m --propagation private bash -c \
  'if [[ -d /var/cache/brindex ]]; then mount --bind "$1" /var/cache/brindex; fi; exec "$2/choose_accel_test.sh"' \
  sh "$empty" "$here" 2>&1) || status=$?
echo "$output"
if [[ $status -ne 77 || $output != *"no kernel cached"* ]]; then
  echo "FAIL: without a kernel cache the test ended with $status, expected a skip (77) that says why"
  exit 1
fi
echo "ok: skipped without a kernel cache"
