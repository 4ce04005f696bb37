# Stages that run side by side, each with a deadline, for tools/test.sh
# (and the test of the gate itself, tests/gate/). Sourced from the top of
# the tree after tools/deadline.sh; the caller sets `logs` (a folder) and
# `began` (date +%s), and may set `stage_grace` (seconds a stage's
# clean-ups are given once it is asked to end; 60 by default).
#
# stage NAME DEADLINE COMMAND...   runs COMMAND in the background under
#                                  tools/within.py (DEADLINE as it takes
#                                  it: 25m), its output in NAME.log, its
#                                  status in NAME.status once it ends
# watch [--fail-fast] NAME...      until each has ended, saying how each went
# end_stages NAME...               ends those still running
# interrupted                      the trap for Ctrl-C: ends every stage
#
# A stage that is ended, past its deadline, because another failed or on
# Ctrl-C, ends with everything it started however deep (within.py), and
# the clean-ups of its scripts and harnesses run first.
stage_grace=${stage_grace:-60}
started=""
failed=""
overdue=""

stage() {
  name=$1 deadline=$2
  shift 2
  (
    PELMORA_KILL_AFTER=$stage_grace python3 "$within_py" "$deadline" "the stage $name" "$@" \
      >"$logs/$name.log" 2>&1 </dev/null &
    echo "$!" >"$logs/$name.pid"
    status=0
    wait "$!" || status=$?
    echo "$status" >"$logs/$name.status"
  ) 2>>"$logs/$name.log" &
  echo "$deadline" >"$logs/$name.deadline"
  started="$started $name"
  until [ -s "$logs/$name.pid" ] || [ -s "$logs/$name.status" ]; do sleep 0.05; done
}

# Asks each stage still running to end, and waits until it has: its
# clean-ups have their grace, and within.py its own; one that is still
# there well after is killed.
end_stages() {
  for name; do
    [ -f "$logs/$name.status" ] || kill -TERM "$(cat "$logs/$name.pid")" 2>/dev/null || true
  done
  end_by=$(($(date +%s) + stage_grace + 30))
  for name; do
    while [ ! -f "$logs/$name.status" ] && [ "$(date +%s)" -lt "$end_by" ]; do sleep 0.2; done
    [ -f "$logs/$name.status" ] || kill -KILL "$(cat "$logs/$name.pid")" 2>/dev/null || true
  done
}

interrupted() {
  trap '' INT TERM HUP
  echo "==== Interrupted: ending every stage still running" >&2
  [ -z "${within_pid:-}" ] || kill -TERM "$within_pid" 2>/dev/null || true
  # shellcheck disable=SC2086
  end_stages $started
  exit 130
}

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
  if [ "$status" -eq 124 ]; then
    echo "==== $name: FAILED: still running after its deadline of $(cat "$logs/$name.deadline"), ended ($took)"
    overdue="$overdue $name"
  else
    echo "==== $name: FAILED with status $status ($took)"
  fi
  cat "$logs/$name.log"
  failed="$failed $name"
}

# A stage past its deadline ends the others; with --fail-fast, so does any
# failure. Once a minute each stage still running says what it was last
# doing.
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
