#!/bin/sh
# Builds SDL2, SDL2_image (with libpng), SDL2_ttf and FreeType for 64-bit
# Windows from Debian's own source packages, static, into CACHE/prefix, with
# their licences in CACHE/prefix/share/licences. The sources stay in
# CACHE/src; a library already built is not built again. No path of the
# cache goes into what is built, so the game built over them is the same
# whatever the cache's folder.
#   tools/windows/build-libraries.sh CACHE
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
cache=$1
prefix=$cache/prefix
mkdir -p "$cache/src" "$prefix/share/licences"
# One build of the cache at a time (two builds of the game may start at once).
exec 9>"$cache/.lock"
flock 9
toolchain="$top/tools/windows/mingw-w64-x86_64.cmake"
jobs=$(nproc)

if [ "$(id -u)" -eq 0 ]; then run=""; else run="sudo"; fi

# apt-get source needs deb-src entries: the same mirrors apt already uses.
if ! grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $run tee /etc/apt/sources.list.d/pelmora-deb-src.sources >/dev/null
  else
    grep "^deb " /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $run tee /etc/apt/sources.list.d/pelmora-deb-src.list >/dev/null
  fi
  $run apt-get update -q
fi

# The version of libpng the main archive has; the security mirror's newest
# source may be missing.
cd "$cache/src"
for source in libsdl2 libsdl2-image libsdl2-ttf freetype libpng1.6=1.6.39-2+deb12u5; do
  name=${source%%=*}
  [ -f "$name.fetched" ] && continue
  apt-get source -q "$source" >/dev/null 2>&1 || apt-get source -q "$name" >/dev/null
  touch "$name.fetched"
done

# One library: CMake with the toolchain, static, into the prefix.
build() {
  name=$1 folder=$2
  shift 2
  [ -f "$prefix/.built-2-$name" ] && return 0
  echo "building $name for Windows"
  rm -rf "$cache/build-$name"
  cmake -S "$cache/src/$folder" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPELMORA_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$cache=/pelmora-windows-libraries" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$cache=/pelmora-windows-libraries" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build-$name.log" 2>&1
  cmake --build "$cache/build-$name" -j"$jobs" >>"$cache/build-$name.log" 2>&1
  cmake --install "$cache/build-$name" >>"$cache/build-$name.log" 2>&1
  touch "$prefix/.built-2-$name"
}
folder() { find "$cache/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1 | xargs basename; }

zlib="-DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a"
# shellcheck disable=SC2086
build libpng "$(folder libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF $zlib
# Without zlib FreeType brings its own copy, which clashes with libz.a.
# shellcheck disable=SC2086
build freetype "$(folder freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON $zlib
build sdl2 "$(folder libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# libpng, not SDL2_image's own PNG loader: that one hands a paletted PNG
# over as RGB without its palette, unlike the Linux build.
# shellcheck disable=SC2086
build sdl2-image "$(folder libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DPNG_PNG_INCLUDE_DIR="$prefix/include" $zlib
build sdl2-ttf "$(folder libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# Every library linked into the program, with its licence.
licences=$prefix/share/licences
cp "$cache/src/$(folder libsdl2)/LICENSE.txt" "$licences/SDL2.txt"
cp "$cache/src/$(folder libsdl2-image)/LICENSE.txt" "$licences/SDL2_image.txt"
cp "$cache/src/$(folder libsdl2-ttf)/LICENSE.txt" "$licences/SDL2_ttf.txt"
cp "$cache/src/$(folder freetype)/docs/FTL.TXT" "$licences/FreeType.txt"
cp "$cache/src/$(folder libpng1.6)/LICENSE" "$licences/libpng.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licences/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$licences/MinGW-w64.txt"
