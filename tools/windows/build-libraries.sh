#!/bin/sh
# Builds SDL2, SDL2_image (with libpng), SDL2_ttf and FreeType for 64-bit
# Windows from the Debian source packages named in
# tools/windows/sources.txt, static, and prints the folder they are
# installed in (their licences in its share/licences).
#
# Each source is the version this machine's Debian release serves now,
# fetched and checked by apt (the archive's signed index names every file's
# checksum) and by dpkg-source. A version is never written down here: the
# archive keeps only the newest of each release, so a pinned one stops
# being served at the next point release or security update, and each
# release serves its own. What was used is written down instead, by name,
# version and the SHA-256 of its .dsc, beside the libraries (sources.txt),
# for the build information.
#
# The libraries are kept under CACHE in a folder named after what decides
# their bytes (those sources, this script and the toolchain file), beside
# a record of every Debian package that built them, at its version
# (made-by.txt), found by watching the build (tools/build_inputs.py): the
# compilers, the MinGW headers and zlib, CMake, Ninja and all they ran and
# read. Where any of those packages is at another version now, they are
# built afresh in their place, never mixed with the old. No path of the
# cache goes into what is built, so the game built over them is the same
# whatever the cache's folder.
#   tools/windows/build-libraries.sh CACHE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
inputs=$here/../build_inputs.py
names=$here/sources.txt
toolchain=$here/mingw-w64-x86_64.cmake
mkdir -p "$1"
top=$(cd "$1" && pwd)
jobs=$(nproc)

if [ "$(id -u)" -eq 0 ]; then run=""; else run="sudo"; fi
. "$here/../debian-sources.sh"

# apt-get source needs deb-src entries: the same mirrors apt already uses.
source_entries() {
  grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $run tee /etc/apt/sources.list.d/pelmora-deb-src.sources >/dev/null
  else
    grep "^deb " /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $run tee /etc/apt/sources.list.d/pelmora-deb-src.list >/dev/null
  fi
  $run apt-get update -q >&2
}

# The cache's folder for the sources served now, and every one of them in it.
fetch_all() {
  sources_served "$names" >"$top/sources.served" || return 1
  key=$(cat "$top/sources.served" "$0" "$toolchain" | sha256sum | cut -c1-16)
  cache=$top/$key
  mkdir -p "$cache/src"
  cp "$top/sources.served" "$cache/sources.txt"
  while read -r name version sum; do fetch_source "$cache/src" "$name" "$version" "$sum" || return 1; done \
    <"$cache/sources.txt"
}

# The build itself, run again under the watch of build_inputs.py below,
# into the folder it is given.
if [ -z "${PELMORA_BUILDING_LIBRARIES:-}" ]; then
  # One build of the cache at a time (two builds of the game may start at once).
  exec 9>"$top/.lock"
  flock 9
  source_entries
  if ! fetch_all; then
    # The index is older than the archive, which has moved on: asked again
    # after an update.
    $run apt-get update -q >&2
    fetch_all
  fi
  prefix=$cache/prefix
  if [ -f "$cache/made-by.txt" ] && [ -f "$prefix/.built" ] && python3 "$inputs" check "$cache/made-by.txt" 2>"$cache/changed.log"; then
    echo "$prefix"
    exit 0
  fi
  [ ! -f "$cache/made-by.txt" ] || echo "building the Windows libraries again: $(tr '\n' ' ' <"$cache/changed.log")" >&2
  rm -rf "$prefix" "$cache"/build-* "$cache/made-by.txt" "$cache/inputs.log"
  PELMORA_BUILDING_LIBRARIES=$cache python3 "$inputs" record "$cache/inputs.log" sh "$0" "$1" >/dev/null
  python3 "$inputs" packages "$cache/inputs.log" >"$cache/made-by.txt"
  touch "$prefix/.built"
  echo "$prefix"
  exit 0
fi
cache=$PELMORA_BUILDING_LIBRARIES
prefix=$cache/prefix
mkdir -p "$prefix/share/licences"

# One library: CMake with the toolchain, static, into the prefix.
build() {
  name=$1 folder=$2
  shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  echo "building $name for Windows" >&2
  rm -rf "$cache/build-$name"
  cmake -S "$cache/src/$folder" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPELMORA_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$cache=/pelmora-windows-libraries" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$cache=/pelmora-windows-libraries" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build-$name.log" 2>&1
  cmake --build "$cache/build-$name" -j"$jobs" >>"$cache/build-$name.log" 2>&1
  cmake --install "$cache/build-$name" >>"$cache/build-$name.log" 2>&1
  touch "$prefix/.built-$name"
}

zlib="-DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a"
# shellcheck disable=SC2086
build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF $zlib
# Without zlib FreeType brings its own copy, which clashes with libz.a.
# shellcheck disable=SC2086
build freetype freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON $zlib
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# libpng, not SDL2_image's own PNG loader: that one hands a paletted PNG
# over as RGB without its palette, unlike the Linux build.
# shellcheck disable=SC2086
build sdl2-image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DPNG_PNG_INCLUDE_DIR="$prefix/include" $zlib
build sdl2-ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# Every library linked into the program, with its licence.
licences=$prefix/share/licences
cp "$cache/src/libsdl2/LICENSE.txt" "$licences/SDL2.txt"
cp "$cache/src/libsdl2-image/LICENSE.txt" "$licences/SDL2_image.txt"
cp "$cache/src/libsdl2-ttf/LICENSE.txt" "$licences/SDL2_ttf.txt"
cp "$cache/src/freetype/docs/FTL.TXT" "$licences/FreeType.txt"
cp "$cache/src/libpng1.6/LICENSE" "$licences/libpng.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licences/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$licences/MinGW-w64.txt"
echo "$prefix"
