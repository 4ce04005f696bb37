#!/bin/sh
# Cross-builds the game for 64-bit Windows into build-windows/: pelmora.exe
# (static, stripped, beside its pictures and font), the zip
# pelmora-<version>-win64.zip and the installer pelmora-<version>-win64-setup.exe.
# SDL2, SDL2_image, SDL2_ttf and FreeType are built from the Debian source
# packages named in tools/windows/sources.txt, at the versions the machine's
# release serves, once for each set of versions, into a cache folder, PELMORA_WINDOWS_CACHE (by default
# ~/.cache/pelmora-windows), and reused.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh windows
. ./tools/build-env.sh
cache=${PELMORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-windows}
prefix=$(./tools/windows/build-libraries.sh "$cache")
# CMake keeps what it found in the libraries it was first pointed at: a
# build folder made over other ones starts afresh.
if [ -f build-windows/CMakeCache.txt ] &&
  ! grep -qx "PELMORA_WINDOWS_PREFIX:[A-Z]*=$prefix" build-windows/CMakeCache.txt; then
  rm -rf build-windows
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64-x86_64.cmake -DPELMORA_WINDOWS_PREFIX="$prefix" >/dev/null
cmake --build build-windows --target windows_packages
