#!/bin/sh
# The browser's tests:
#   build    the site (tools/web.sh --build), the tests' own build of the
#            game, and the browsers' drivers (puppeteer-core and
#            selenium-webdriver, pinned in package-lock.json);
#   play     the site played in Debian's headless Chromium (tests/web/);
#   firefox  the game and the page played in Firefox ESR (puppeteer over
#            WebDriver BiDi): what every engine must show;
#   webkit   the same in WebKit, the engine under Safari (WebKitGTK's
#            MiniBrowser under its WebDriver, in a private X server).
#   tools/web-tests.sh [build|play|firefox|webkit]     (all when none is named)
# play, firefox and webkit test what build made, and build nothing: the test
# command runs the three side by side, and npm ci in one of them rewrote
# node_modules under the others while they read it.
set -eu
cd "$(dirname "$0")/.."
what=${1:-all}
./tools/install-deps.sh web-test
. ./tools/build-env.sh
. ./tools/deadline.sh
case "$what" in build|play|firefox|webkit|all) ;; *) echo "web-tests.sh: build, play, firefox, webkit or nothing" >&2; exit 2 ;; esac
if [ "$what" = build ] || [ "$what" = all ]; then
  ./tools/web.sh --build
  # The tests' own build of the game, whose allocations fail as asked (emcc
  # finds its JavaScript modules as tools/web.sh lets it).
  NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" cmake --build build-web --target pelmora_failing_allocation
  # A Node from elsewhere may keep npm beside itself rather than on the PATH.
  if command -v npm >/dev/null 2>&1; then
    npm ci --no-audit --no-fund --loglevel=error
  else
    node /usr/lib/node_modules/npm/bin/npm-cli.js ci --no-audit --no-fund --loglevel=error
  fi
  /usr/bin/python3 -m zipfile -l build-web/pelmora-web-*.zip | grep -q "^pelmora.wasm "
fi
# Each test has a deadline of its own (tests/web/); these are for each
# engine's suite, the browser and all.
if [ "$what" = play ] || [ "$what" = all ]; then
  within 900 "the browser's tests in Chromium" node --test tests/web/
fi
for engine in firefox webkit; do
  if [ "$what" = "$engine" ] || [ "$what" = all ]; then
    PELMORA_ENGINE=$engine within 900 "the browser's tests in $engine" \
      node --test tests/web/game.test.mjs tests/web/engines.test.mjs
  fi
done
