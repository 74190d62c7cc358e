#!/usr/bin/env bash
# Runs a command on a Wayland display of its own, as xvfb-run does on X:
# weston's headless backend, no X server beside it (no XWayland), in a
# private runtime directory, ended when the command ends.
#
# Usage: weston-run.sh [WESTON OPTION...] -- COMMAND [ARGUMENT...]
# The command gets WAYLAND_DISPLAY as the socket's full path (so that it may
# set its own XDG_RUNTIME_DIR), WESTON_RUN_RUNTIME_DIR, and no DISPLAY. Its
# exit status is returned; weston's log is shown when weston fails.
set -euo pipefail

weston_options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
  weston_options+=("$1")
  shift
done
[[ $# -gt 1 ]] || { echo "usage: weston-run.sh [WESTON OPTION...] -- COMMAND..." >&2; exit 2; }
shift

runtime_dir=$(mktemp -d)  # mode 0700, as Wayland asks of the runtime directory
log=$runtime_dir/weston.log
weston_pid=
finish() {
  if [[ -n "$weston_pid" ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime_dir"
}
trap finish EXIT

# A plain desktop: one colour, no panel, nothing of the machine's own
# configuration.
printf '[shell]\nbackground-image=\nbackground-color=0xff35495e\npanel-position=none\n' >"$runtime_dir/weston.ini"
XDG_RUNTIME_DIR=$runtime_dir weston --backend=headless-backend.so --config="$runtime_dir/weston.ini" \
  --socket=wayland-0 --idle-time=0 --log="$log" "${weston_options[@]}" 2>>"$log" &
weston_pid=$!

# Weston listens once its compositor and shell are loaded; clients that
# connect from then on are served when its loop runs.
for _ in $(seq 300); do
  [[ -S "$runtime_dir/wayland-0" ]] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston-run.sh: weston did not start:" >&2
    cat "$log" >&2 || true
    exit 1
  fi
  sleep 0.1
done
[[ -S "$runtime_dir/wayland-0" ]] || { echo "weston-run.sh: no Wayland socket" >&2; cat "$log" >&2; exit 1; }

status=0
env -u DISPLAY WAYLAND_DISPLAY="$runtime_dir/wayland-0" WESTON_RUN_RUNTIME_DIR="$runtime_dir" "$@" || status=$?
if ! kill -0 "$weston_pid" 2>/dev/null; then
  echo "weston-run.sh: weston ended before the command:" >&2
  cat "$log" >&2 || true
  [[ $status -ne 0 ]] || status=1
fi
exit "$status"
