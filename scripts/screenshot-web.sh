#!/usr/bin/env bash
# Builds the page and saves its two pictures anew, docs/screenshot-web.png
# and docs/screenshot-web-forced-colours.png (chromium with
# --force-high-contrast), from the two page tests that take them; the web
# stage (tests/web/run-stage.sh) saves them as well.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh --test >/dev/null
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
tests/web/with-device-grant.sh env BRINDEX_WEB_BUILD="$PWD/build-web" node --test --test-concurrency=1 \
  --test-name-pattern='^(read|forced colours):' tests/web/page.test.mjs >/dev/null
for picture in screenshot-web.png screenshot-web-forced-colours.png; do
  cp "build-web/$picture" "docs/$picture"
  echo "Saved docs/$picture"
done
