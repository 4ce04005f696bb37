#!/bin/sh
# Cross-builds the game for 64-bit Windows into build-windows/: pelmora.exe
# (static, stripped, beside its pictures and font), the zip
# pelmora-<version>-win64.zip and the installer pelmora-<version>-win64-setup.exe.
# SDL2, SDL2_image, SDL2_ttf and FreeType are built once from Debian's source
# packages into a cache folder, PELMORA_WINDOWS_CACHE (by default
# ~/.cache/pelmora-windows), and reused.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh windows
# Builds of the same source are the same wherever and whenever they are made:
# the source's own time stands for every time an archive records.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
export SOURCE_DATE_EPOCH
umask 022
cache=${PELMORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-windows}
./tools/windows/build-libraries.sh "$cache"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64-x86_64.cmake -DPELMORA_WINDOWS_PREFIX="$cache/prefix" >/dev/null
cmake --build build-windows --target windows_packages
