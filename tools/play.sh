#!/bin/sh
# Installs what the game needs, builds it and starts it.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh play
. ./tools/build-env.sh
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_TESTS=OFF
cmake --build build-play --target pelmora
# The game reads its pictures from image/ under the working directory.
exec ./build-play/pelmora
