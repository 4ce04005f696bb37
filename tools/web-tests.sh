#!/bin/sh
# The browser's tests: the site built, then played in Debian's headless
# Chromium through puppeteer-core (pinned in package-lock.json).
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh web-test
./tools/web.sh --build
# A Node from elsewhere may keep npm beside itself rather than on the PATH.
if command -v npm >/dev/null 2>&1; then
  npm ci --no-audit --no-fund --loglevel=error
else
  node /usr/lib/node_modules/npm/bin/npm-cli.js ci --no-audit --no-fund --loglevel=error
fi
/usr/bin/python3 -m zipfile -l build-web/pelmora-web-*.zip | grep -q "^pelmora.wasm "
node --test tests/web/
