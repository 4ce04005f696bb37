#!/bin/sh
# Builds sdl2-compat (SDL2's API over SDL3) and SDL3 under it, shared, from
# Debian 13's source packages, and prints the folder whose lib/ holds
# libSDL2-2.0.so.0 and libSDL3.so.0: the game and its tests run over it
# with LD_LIBRARY_PATH, as over the SDL2 that the newest systems ship.
#
# The sources are the versions Debian 13 (trixie) serves now, whatever
# release this machine runs, fetched through an apt state of its own (the
# machine's apt is not touched) and checked (tools/debian-sources.sh). They
# are kept under CACHE in a folder named after them and this script, with
# the versions used (sources.txt), and built once.
#   tools/linux/build-sdl2-compat.sh CACHE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
top=$(cd "$1" && pwd)
exec 9>"$top/.lock"
flock 9

state=$top/apt
mkdir -p "$state/lists/partial" "$state/archives/partial"
echo "deb-src http://deb.debian.org/debian trixie main" >"$state/sources.list"
apt_options="-o Dir::State=$state -o Dir::State::status=/var/lib/dpkg/status -o Dir::Cache=$state
  -o Dir::Etc::SourceList=$state/sources.list -o Dir::Etc::SourceParts=/nonexistent -o Debug::NoLocking=1 -q"
. "$here/../debian-sources.sh"

printf 'libsdl3\nsdl2-compat\n' >"$top/names"
# shellcheck disable=SC2086
[ -d "$state/lists" ] && ls "$state/lists" | grep -q Sources || apt-get $apt_options update >&2
if ! sources_served "$top/names" >"$top/sources.served"; then
  # shellcheck disable=SC2086
  apt-get $apt_options update >&2
  sources_served "$top/names" >"$top/sources.served"
fi
key=$(cat "$top/sources.served" "$0" | sha256sum | cut -c1-16)
cache=$top/$key
prefix=$cache/prefix
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache/src"
cp "$top/sources.served" "$cache/sources.txt"
while read -r name version sum; do
  if ! fetch_source "$cache/src" "$name" "$version" "$sum"; then
    # shellcheck disable=SC2086
    apt-get $apt_options update >&2
    fetch_source "$cache/src" "$name" "$version" "$sum"
  fi
done <"$cache/sources.txt"

build() {
  name=$1
  shift
  echo "building $name" >&2
  rm -rf "$cache/build-$name"
  cmake -S "$cache/src/$name" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "$@" >"$cache/build-$name.log" 2>&1 &&
    cmake --build "$cache/build-$name" -j"$(nproc)" >>"$cache/build-$name.log" 2>&1 || {
    echo "$name did not build ($cache/build-$name.log):" >&2
    grep -iE "error|not found" "$cache/build-$name.log" | cut -c1-300 | tail -5 >&2
    exit 1
  }
  cmake --install "$cache/build-$name" >>"$cache/build-$name.log" 2>&1
}
# X11 and Wayland (with libdecor), as the game's window meets them; the rest
# as SDL finds it (the -dev packages tools/install-deps.sh installs).
build libsdl3 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF \
  -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_LIBDECOR=ON
build sdl2-compat -DSDL2COMPAT_TESTS=OFF -DCMAKE_PREFIX_PATH="$prefix"
touch "$prefix/.built"
echo "$prefix"
