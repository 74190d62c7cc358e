#!/usr/bin/env bash
# Runs a command in a private D-Bus session (dbus-run-session) whose services
# keep their sockets in a runtime directory of its own. The accessibility
# bus's launcher otherwise puts its socket at one path per user (and X
# display, which it is not told: it starts before the display), where the
# launcher of another session running at the same time replaces it, and that
# session's programs end up on the other's accessibility bus.
#
# Usage: private-session.sh COMMAND [ARGUMENT...]
set -euo pipefail
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
status=0
XDG_RUNTIME_DIR=$runtime_dir dbus-run-session -- "$@" || status=$?
exit "$status"
