#!/bin/sh
# Installs what the game and its tests need, then runs every test, in two
# rounds of stages that run side by side:
#  1. what keeps the processors busy, and no test waits on the clock: every
#     build (the desktop's with warnings as errors, the browser's, the
#     Windows one), the desktop's headless suite, the same under the
#     sanitizers with a minute of fuzzing, Windows' headless suite under
#     Wine, and the site and the Windows packages built a second time from
#     a copy of the tree elsewhere, to be compared byte for byte with the
#     first;
#  2. what plays in real time, and leaves the processors mostly idle: the
#     real game end to end in private X servers and installing it, the
#     browser's version in headless Chromium, and the Windows build under
#     Wine.
# Each stage's output is kept in build-logs/ and shown when it ends.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
began=$(date +%s)

# stage NAME COMMAND...: runs in the background, its output in its log.
stage() {
  name=$1
  shift
  ("$@") >"$logs/$name.log" 2>&1 &
  echo "$!" >"$logs/$name.pid"
}

# finish NAME...: waits for each stage and shows how it went; a stage that
# failed shows its whole log, one that passed its last lines.
failed=""
finish() {
  for name; do
    if wait "$(cat "$logs/$name.pid")"; then
      echo "==== $name: passed ($(($(date +%s) - began)) s since the start)"
      tail -n 5 "$logs/$name.log"
    else
      echo "==== $name: FAILED"
      cat "$logs/$name.log"
      failed="$failed $name"
    fi
  done
}

stage desktop-headless ./tools/desktop-tests.sh headless
stage sanitizers ./tools/sanitizer-tests.sh 60
stage web-build ./tools/web-tests.sh build
stage windows-headless ./tools/windows-tests.sh headless
stage built-again ./tools/release.sh --rebuild build-again
finish desktop-headless sanitizers web-build windows-headless built-again
[ -z "$failed" ] || { echo "Failed:$failed" >&2; exit 1; }
./tools/release.sh --compare build-again

stage desktop-e2e ./tools/desktop-tests.sh e2e
stage web-play ./tools/web-tests.sh play
stage windows-e2e ./tools/windows-tests.sh e2e
finish desktop-e2e web-play windows-e2e
[ -z "$failed" ] || { echo "Failed:$failed" >&2; exit 1; }
echo "All tests passed in $(($(date +%s) - began)) s."
