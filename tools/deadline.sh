# within SECONDS WHAT COMMAND...: runs COMMAND in a process group of its
# own; one still running after SECONDS is ended, group and all (asked, then
# killed ten seconds later), and says what it was waited for. Its status is
# COMMAND's, or 124 past the deadline. Sourced by the test scripts.
within() {
  within_seconds=$1 within_what=$2
  shift 2
  within_status=0
  timeout --kill-after=10 "$within_seconds" "$@" || within_status=$?
  if [ "$within_status" -eq 124 ] || [ "$within_status" -eq 137 ]; then
    echo "$within_what: still running after $within_seconds s, ended" >&2
  fi
  return "$within_status"
}
