#!/bin/sh
# Installs what the game and its tests need, then runs every test, in two
# rounds of stages that run side by side:
#  1. what keeps the processors busy, and no test waits on the clock: every
#     build (the desktop's with warnings as errors, the browser's, the
#     Windows one, the arm64 one), the desktop's headless suite, the same
#     under the sanitizers with a minute of fuzzing, Windows' headless suite
#     under Wine, arm64's under QEMU, and the site and the Windows packages
#     built a second time from a copy of the tree elsewhere, to be compared
#     byte for byte with the first;
#  2. what plays in real time: the real game end to end in private X
#     servers and installing it, the browser's version in headless
#     Chromium, the Windows build under Wine, and the arm64 build under
#     QEMU.
# Each stage's output is kept in build-logs/ and shown when it ends; one
# still running says what it was last doing once a minute. Each stage runs
# in a process group of its own, with a deadline: past it, or on Ctrl-C, or
# when a stage of the first round fails, the stages still running are ended,
# group and all.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
began=$(date +%s)
started=""
failed=""
overdue=""

# stage NAME MINUTES COMMAND...: runs in the background in a process group
# of its own (timeout makes one), its output in its log, its status in
# NAME.status once it ends; past its deadline the group is ended.
stage() {
  name=$1 minutes=$2
  shift 2
  (
    timeout --kill-after=20 "$((minutes * 60))" "$@" >"$logs/$name.log" 2>&1 </dev/null &
    echo "$!" >"$logs/$name.group"
    status=0
    wait "$!" || status=$?
    echo "$status" >"$logs/$name.status"
  ) 2>>"$logs/$name.log" &
  echo "$minutes" >"$logs/$name.minutes"
  started="$started $name"
  until [ -s "$logs/$name.group" ] || [ -s "$logs/$name.status" ]; do sleep 0.05; done
}

# end_stages NAME...: ends those still running, their whole process groups.
end_stages() {
  for signal in TERM KILL; do
    for name; do
      [ -f "$logs/$name.status" ] || kill -"$signal" "-$(cat "$logs/$name.group")" 2>/dev/null || true
    done
    [ "$signal" = KILL ] || sleep 5
  done
}

interrupted() {
  echo "==== Interrupted: ending every stage still running" >&2
  # shellcheck disable=SC2086
  end_stages $started
  exit 130
}
trap interrupted INT TERM HUP

# report NAME: how a stage that has ended went; a stage that failed shows its
# whole log, one that passed its last lines.
report() {
  name=$1
  status=$(cat "$logs/$name.status")
  took="$(($(date +%s) - began)) s since the start"
  if [ "$status" -eq 0 ]; then
    echo "==== $name: passed ($took)"
    tail -n 5 "$logs/$name.log"
    return
  fi
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "==== $name: FAILED: still running after its deadline of $(cat "$logs/$name.minutes") minutes, ended ($took)"
    overdue="$overdue $name"
  else
    echo "==== $name: FAILED with status $status ($took)"
  fi
  cat "$logs/$name.log"
  failed="$failed $name"
}

# watch [--fail-fast] NAME...: until each of these stages has ended, saying
# how each went as it ends, and once a minute what each still running was
# last doing. A stage past its deadline ends the others; with --fail-fast,
# so does any failure.
watch() {
  fast=no
  if [ "$1" = --fail-fast ]; then
    fast=yes
    shift
  fi
  pending=$*
  next=$(($(date +%s) + 60))
  while [ -n "$pending" ]; do
    left=""
    for name in $pending; do
      if [ -f "$logs/$name.status" ]; then report "$name"; else left="$left $name"; fi
    done
    pending=$left
    if [ -n "$pending" ] && { [ -n "$overdue" ] || { [ -n "$failed" ] && [ "$fast" = yes ]; }; }; then
      # shellcheck disable=SC2086
      end_stages $pending
      for name in $pending; do
        echo "==== $name: ended, since another stage failed; the last of its log:"
        tail -n 20 "$logs/$name.log"
      done
      pending=""
    fi
    if [ -n "$pending" ] && [ "$(date +%s)" -ge "$next" ]; then
      for name in $pending; do
        last=$(tail -n 1 "$logs/$name.log" | tr -d '\r' | cut -c1-160)
        echo "---- $name: still running, $(($(date +%s) - began)) s since the start; last: $last"
      done
      next=$((next + 60))
    fi
    [ -z "$pending" ] || sleep 1
  done
}

stage desktop-headless 25 ./tools/desktop-tests.sh headless
stage sanitizers 25 ./tools/sanitizer-tests.sh 60
stage web-build 25 ./tools/web-tests.sh build
stage windows-headless 30 ./tools/windows-tests.sh headless
stage built-again 30 ./tools/release.sh --rebuild build-again
stage arm64-headless 30 ./tools/arm64-tests.sh headless
watch --fail-fast desktop-headless sanitizers web-build windows-headless built-again arm64-headless
[ -z "$failed" ] || { echo "Failed:$failed" >&2; exit 1; }
timeout 300 ./tools/release.sh --compare build-again

stage web-play 20 ./tools/web-tests.sh play
stage windows-e2e 20 ./tools/windows-tests.sh e2e
# Only one copy of the game runs per user: the arm64 game's suite runs beside
# the desktop's only in a network namespace of its own (arm64-tests.sh),
# and after it where none can be made.
if unshare --net true 2>/dev/null || unshare --user --map-root-user --net true 2>/dev/null; then
  stage desktop-e2e 20 ./tools/desktop-tests.sh e2e
  stage arm64-e2e 25 ./tools/arm64-tests.sh e2e
  watch desktop-e2e web-play windows-e2e arm64-e2e
else
  stage linux-e2e 40 sh -c './tools/desktop-tests.sh e2e && ./tools/arm64-tests.sh e2e'
  watch linux-e2e web-play windows-e2e
fi
[ -z "$failed" ] || { echo "Failed:$failed" >&2; exit 1; }
echo "All tests passed in $(($(date +%s) - began)) s."
