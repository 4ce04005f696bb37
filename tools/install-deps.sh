#!/bin/sh
# Installs from Debian what Pelmora needs: "play" for building and running the
# game, "test" for that and everything its tests use.
set -eu
what=${1:-play}

packages="build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev fonts-ipafont-gothic"
if [ "$what" = test ]; then
  packages="$packages libgtest-dev libbenchmark-dev zlib1g-dev fontconfig fonts-dejavu-core clang clang-format libclang-rt-14-dev libgl1-mesa-dri libegl-mesa0 python3
    xvfb xauth openbox xdotool wmctrl x11-utils imagemagick strace
    desktop-file-utils appstream dpkg-dev file"
fi

if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Installing packages needs root: run this as root or install sudo." >&2
  exit 1
fi

# Skip the network when everything is there already.
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
# shellcheck disable=SC2086
$run env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
