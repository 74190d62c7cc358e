#!/bin/sh
# Runs chromium headless, in Russian, as a child of this shell, with URL open
# (about:blank unless given): for the host of the simulated controllers, which
# starts one program without arguments, and for the real-kernel stage's page
# case (page_cdp.py). The one place of the page tests' chromium flags. A
# child, not exec'd: chromium opens a hidraw node without O_NOCTTY, and a
# session leader would take a simulated node's pty as its terminal and die at
# unplug.
#   chromium-child.sh [URL]
#   BRINDEX_WEB_PROFILE  its own profile folder; DevToolsActivePort appears there
#   BRINDEX_WEB_CHROMIUM_FLAGS  further switches, space-separated (optional)
set -eu
sandbox=
# As root chromium runs only without its sandbox.
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
chromium --headless=new $sandbox --disable-gpu --no-first-run --no-default-browser-check \
  --disable-background-networking --disable-component-update --disable-sync \
  --lang=ru --accept-lang=ru --user-data-dir="$BRINDEX_WEB_PROFILE" --remote-debugging-port=0 ${BRINDEX_WEB_CHROMIUM_FLAGS:-} \
  "${1:-about:blank}" &
child=$!
trap 'kill "$child" 2>/dev/null || true; wait "$child" || true; exit 0' TERM INT
wait "$child"
