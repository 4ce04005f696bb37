# Deadlines and clean-ups for the shell scripts of the tests and the
# release; sourced from the top of the tree (a script elsewhere sets
# within_py to tools/within.py first).
#
# within SECONDS WHAT COMMAND...: runs COMMAND under tools/within.py: one
# still running after SECONDS is ended, with everything it started however
# deep, and says what it was waited for; so is one whose script is asked to
# end. Its status is COMMAND's, or 124 past the deadline. It runs in the
# background and is waited for: a shell runs no trap while a command runs in
# its foreground, and the script's clean-up must not wait for a command
# that ignores the request to end.
#
# on_end COMMAND: runs COMMAND once when the script ends, however it ends:
# at its last line, on an error (set -e), or asked to end by TERM, INT or
# HUP, on which dash would skip an EXIT trap. A command still running under
# `within` is ended first, so that the clean-up never pulls a folder from
# under it.
within_py=${within_py:-$(pwd)/tools/within.py}
within_pid=""

within() {
  within_seconds=$1 within_what=$2
  shift 2
  python3 "$within_py" "$within_seconds" "$within_what" "$@" &
  within_pid=$!
  within_status=0
  wait "$within_pid" || within_status=$?
  within_pid=""
  return "$within_status"
}

on_end() {
  on_end_command=$1
  trap 'on_end_run' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
}

on_end_run() {
  on_end_status=$?
  trap '' TERM INT HUP
  if [ -n "$within_pid" ]; then
    kill -TERM "$within_pid" 2>/dev/null || true
    wait "$within_pid" 2>/dev/null || true
  fi
  eval "$on_end_command" || true
  exit "$on_end_status"
}
