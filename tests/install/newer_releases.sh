#!/bin/sh
# The packages built here, on each Debian release newer than this machine's
# (Debian 13 and testing, from Debian 12), as a player there meets them:
# the amd64 package installs with apt, and the game it installs starts
# (headless), reads its pictures and ends with 0 on SIGTERM; the arm64 and
# armhf packages resolve on Debian 13 (apt's plan, with those architectures
# added: nothing there runs them), as on a Raspberry Pi OS that follows it.
# A package built on a newer release is not offered for an older one: it
# asks for the newer C library.
#
# Each release's minimal root is made once by debootstrap, from the mirror
# this machine's apt uses, and kept with the packages apt fetched into it
# (PELMORA_ROOTS, by default ~/.cache/pelmora-roots); each run unpacks it
# afresh. Testing's archive may be a snapshot whose Release file has
# expired: apt there is told not to check the date.
#   newer_releases.sh BUILD [ARM64_BUILD ARMHF_BUILD]
# packages the game of each build folder (cpack) and tries them so; or,
#   newer_releases.sh --debs AMD64_DEB [ARM64_DEB ARMHF_DEB]
# tries those packages.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --debs ]; then
  # Packaged as the user who built them, then tried as root.
  packages=$(mktemp -d)
  debs=""
  for built in "$@"; do
    made=$packages/$(basename "$built")
    (cd "$built" && cpack -G DEB -B "$made" >/dev/null)
    debs="$debs $(ls "$made"/pelmora_*.deb)"
  done
  status=0
  # shellcheck disable=SC2086
  if [ "$(id -u)" -eq 0 ]; then "$0" --debs $debs || status=$?; else sudo "$0" --debs $debs || status=$?; fi
  rm -rf "$packages"
  exit "$status"
fi
shift
[ "$(id -u)" -eq 0 ] || { echo "newer_releases.sh --debs: run it as root" >&2; exit 2; }
within_py=$here/../../tools/within.py
. "$here/../../tools/deadline.sh"
amd64=$(realpath "$1")
foreign=""
[ $# -lt 3 ] || foreign="$(realpath "$2") $(realpath "$3")"
roots=${PELMORA_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-roots}
mkdir -p "$roots"
fail() { echo "FAIL: $*" >&2; exit 1; }

. /etc/os-release
case "${VERSION_CODENAME:-}" in
  bookworm) newer="trixie testing" ;;
  trixie) newer="testing" ;;
  *) echo "no Debian release is newer than ${PRETTY_NAME:-this one} here: nothing to install on"; exit 0 ;;
esac
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
[ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)

root=""
on_end '[ -z "$root" ] || { umount -R "$root/proc" "$root/dev" "$root/tmp" "$root/var/cache/apt/archives" 2>/dev/null; rm -rf --one-file-system "$root"; }'

# A fresh root of the release, unpacked from the one debootstrap made.
unpack() {
  suite=$1
  kept=$roots/$suite.tar
  if [ ! -f "$kept" ]; then
    made=$(mktemp -d)
    script=""
    [ -e "/usr/share/debootstrap/scripts/$suite" ] || script=/usr/share/debootstrap/scripts/sid
    # shellcheck disable=SC2086
    within 900 "debootstrap of $suite" debootstrap --variant=minbase "$suite" "$made" "$mirror" $script \
      >"$roots/$suite.log" 2>&1 || { rm -rf "$made"; fail "debootstrap of $suite: $(tail -3 "$roots/$suite.log")"; }
    tar -C "$made" -cf "$kept.part" . && mv "$kept.part" "$kept"
    rm -rf "$made"
  fi
  root=$(mktemp -d /var/tmp/pelmora-"$suite"-XXXXXX)
  tar -C "$root" -xf "$kept"
  echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
  rm -f "$root/etc/apt/sources.list.d/"*
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99pelmora-snapshot"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$roots/$suite-archives/partial"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind "$roots/$suite-archives" "$root/var/cache/apt/archives"
}

# A command in the root, in a fresh environment (a proxy kept): a list of
# words, to go before the command (within runs programs, not functions).
inside() {
  echo "chroot $root /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive" \
    "${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy}"
}

for suite in $newer; do
  echo "---- $suite"
  unpack "$suite"
  cp "$amd64" "$root/tmp/"
  within 300 "apt-get update in $suite" $(inside) apt-get update -q >"$root/tmp/apt.log" 2>&1 ||
    fail "apt-get update in $suite: $(tail -3 "$root/tmp/apt.log")"
  within 600 "installing $(basename "$amd64") in $suite" $(inside) apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$amd64")" >>"$root/tmp/apt.log" 2>&1 ||
    fail "$(basename "$amd64") does not install with apt in $suite: $(tail -5 "$root/tmp/apt.log")"
  sdl=$($(inside) dpkg-query -W -f='${Version}' libsdl2-2.0-0 2>/dev/null || true)
  echo "installed in $suite over libsdl2-2.0-0 $sdl"

  # Started as the launcher starts it, headless, in a network namespace of
  # its own (its one-copy lock is an abstract socket there), traced from
  # outside for the files it opens, until it has read its last picture.
  trace=$(mktemp)
  SDL_VIDEODRIVER=offscreen python3 "$within_py" 60 "the game in $suite" unshare --net \
    strace -f -e trace=openat,open -o "$trace" chroot "$root" /usr/bin/env -i SDL_VIDEODRIVER=offscreen \
    HOME=/tmp /usr/games/pelmora &
  tracer=$!
  waited=0
  until grep -qE '"image/gauge.png", O_RDONLY[^)]*\) = [0-9]+' "$trace" 2>/dev/null; do
    kill -0 "$tracer" 2>/dev/null || fail "the game in $suite ended before it read its pictures: $(tail -3 "$trace")"
    [ "$waited" -lt 300 ] || fail "the game in $suite did not read its pictures within 30 s: $(tail -3 "$trace")"
    sleep 0.1
    waited=$((waited + 1))
  done
  game=$(head -1 "$trace" | cut -d' ' -f1)
  kill -TERM "$game"
  status=0
  wait "$tracer" || status=$?
  [ "$status" -eq 0 ] || fail "the game in $suite ended with status $status after SIGTERM, not 0"
  for picture in back.bmp castle.bmp title.bmp cursor.png weapon.png enemy.png gauge.png; do
    grep -qE "\"image/$picture\", O_RDONLY[^)]*\) = [0-9]+" "$trace" || fail "$suite: image/$picture was not opened"
  done
  rm -f "$trace"
  echo "installs and starts in $suite"

  if [ "$suite" = trixie ] && [ -n "$foreign" ]; then
    $(inside) dpkg --add-architecture arm64
    $(inside) dpkg --add-architecture armhf
    within 300 "apt-get update in $suite with arm64 and armhf" $(inside) apt-get update -q >"$root/tmp/apt.log" 2>&1 ||
      fail "apt-get update in $suite with arm64 and armhf: $(tail -3 "$root/tmp/apt.log")"
    for deb in $foreign; do
      cp "$deb" "$root/tmp/"
      $(inside) apt-get install -s -q --no-install-recommends "/tmp/$(basename "$deb")" >"$root/tmp/plan.log" 2>&1 ||
        fail "$(basename "$deb") does not resolve in $suite: $(tail -8 "$root/tmp/plan.log")"
      echo "$(basename "$deb") resolves in $suite"
    done
  fi
  umount -R "$root/proc" "$root/dev" "$root/tmp" "$root/var/cache/apt/archives"
  rm -rf --one-file-system "$root"
  root=""
done
echo "newer releases test passed"
