#!/bin/sh
# Runs a command as on a machine of its own, beside the test suites of this
# one: in a network namespace of its own, where the game's one-copy lock (an
# abstract socket, which belongs to a network namespace) never meets the
# lock of a game outside, and with X's shared folders of its own. An X
# server there takes its display number among the servers there only, so
# it may take the number of one outside; without folders of its own it
# would then unlink that server's socket (/tmp/.X11-unix/XN) and write its
# compiled keymaps over that server's (/var/lib/xkb/server-N.xkm), and a
# keyboard layout set on either at the wrong moment fails or comes out the
# other's.
#   tools/alone.sh --check         status 0 where such a namespace can be made
#   tools/alone.sh COMMAND [ARG]...  runs it there, or as it is where none can
#                                    be made (nothing else then runs beside it)
set -eu
if [ "${1:-}" = --inside ]; then
  shift
  mkdir -p /tmp/.X11-unix
  mount -t tmpfs -o mode=1777 pelmora-x11 /tmp/.X11-unix
  # The X server writes its compiled keymaps here as root (a user's own
  # namespace maps the user to root), elsewhere into /tmp.
  if [ -d /var/lib/xkb ]; then mount -t tmpfs pelmora-xkb /var/lib/xkb; fi
  exec "$@"
fi
self=$(command -v "$0" 2>/dev/null || echo "$0")
for how in "" "--user --map-root-user"; do
  # shellcheck disable=SC2086  # $how is a list of options
  if unshare $how --net --mount "$self" --inside true 2>/dev/null; then
    [ "${1:-}" = --check ] && exit 0
    # shellcheck disable=SC2086
    exec unshare $how --net --mount "$self" --inside "$@"
  fi
done
[ "${1:-}" = --check ] && exit 1
exec "$@"
