#!/bin/sh
# Installs what the game and its tests need, then runs every test, in two
# rounds of stages that run side by side:
#  1. what keeps the processors busy, and no test waits on the clock: every
#     build (the desktop's with warnings as errors, the browser's, the
#     Windows one, the arm64 and armhf ones), the desktop's headless suite,
#     the same under the sanitizers with a minute of fuzzing, Windows'
#     headless suite under Wine, arm64's and armhf's under QEMU, and the site
#     and the Windows packages built a second time from a copy of the tree
#     elsewhere, to be compared byte for byte with the first;
#  2. what plays in real time: the real game end to end in private X
#     servers and Wayland sessions (weston, and KWin at fractional scales),
#     over the system's SDL2 and over sdl2-compat, and installing it (here,
#     and on each newer Debian release in a root of its own), the browser's
#     version in Chromium, Firefox and WebKit, the Windows build under Wine,
#     and the arm64 build under QEMU (armhf's end to end runs in
#     tools/release.sh --check).
# Each stage's output is kept in build-logs/ and shown when it ends; one
# still running says what it was last doing once a minute. Each stage has a
# deadline (tools/stages.sh): past it, or on Ctrl-C, or when a stage of the
# first round fails, the stages still running are ended, with everything
# they started however deep, once their clean-ups have run.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
. ./tools/deadline.sh
. ./tools/stages.sh
trap interrupted INT TERM HUP
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
began=$(date +%s)

stage desktop-headless 25m ./tools/desktop-tests.sh headless
stage sanitizers 25m ./tools/sanitizer-tests.sh 60
stage web-build 25m ./tools/web-tests.sh build
stage windows-headless 30m ./tools/windows-tests.sh headless
stage built-again 30m ./tools/release.sh --rebuild build-again
stage arm64-headless 30m ./tools/arm-tests.sh arm64 headless
stage armhf-headless 30m ./tools/arm-tests.sh armhf headless
watch --fail-fast desktop-headless sanitizers web-build windows-headless built-again arm64-headless \
  armhf-headless
[ -z "$failed" ] || { echo "Failed:$failed" >&2; exit 1; }
within 300 "comparing the packages built twice" ./tools/release.sh --compare build-again
PELMORA_REBUILT=build-again/pelmora within 120 "the build information" \
  python3 -m unittest -v tests/release/test_build_information.py

# The packages on the Debian releases newer than this one, each in a root
# of its own (tests/install/newer_releases.sh).
stage newer-releases 20m ./tests/install/newer_releases.sh build-test build-arm64 build-armhf
stage web-play 20m ./tools/web-tests.sh play
stage web-firefox 20m ./tools/web-tests.sh firefox
stage web-webkit 20m ./tools/web-tests.sh webkit
stage windows-e2e 20m ./tools/windows-tests.sh e2e
# Only one copy of the game runs per user: the arm64 game's suite runs beside
# the desktop's only as on a machine of its own (tools/alone.sh: a network
# namespace, with X's folders its own), and after it where none can be made.
if ./tools/alone.sh --check; then
  stage desktop-e2e 20m ./tools/desktop-tests.sh e2e
  stage desktop-compat 20m ./tools/alone.sh ./tools/desktop-tests.sh compat
  stage arm64-e2e 25m ./tools/arm-tests.sh arm64 e2e
  watch desktop-e2e desktop-compat web-play web-firefox web-webkit windows-e2e arm64-e2e newer-releases
else
  stage linux-e2e 50m sh -c './tools/desktop-tests.sh e2e && ./tools/desktop-tests.sh compat &&
    ./tools/arm-tests.sh arm64 e2e'
  watch linux-e2e web-play web-firefox web-webkit windows-e2e newer-releases
fi
[ -z "$failed" ] || { echo "Failed:$failed" >&2; exit 1; }
echo "All tests passed in $(($(date +%s) - began)) s."
