#!/usr/bin/env bash
# Runs COMMAND in a private mount namespace in which /etc/chromium is a
# throwaway copy, so that the device grants that the page's tests write as
# chromium policy never reach the machine's own /etc. The marker file tells
# the tests (browser_session.mjs) that they are inside such a copy.
#   tests/web/with-device-grant.sh COMMAND...
set -euo pipefail
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
[[ -d /etc/chromium ]] && cp -a /etc/chromium/. "$copy/"
touch "$copy/.brindex-test-policies"
namespace=(unshare -m)
# Without root, a user namespace of its own may bind the copy.
[[ $(id -u) -eq 0 ]] || namespace=(unshare -rm)
"${namespace[@]}" sh -c 'mount --bind "$1" /etc/chromium && shift && exec "$@"' sh "$copy" "$@"
