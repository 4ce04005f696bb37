#!/bin/sh
# Installs what the game and its tests need, builds everything with warnings
# as errors and runs every test.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON -DPELMORA_TESTS=ON
cmake --build build-test
cd build-test
ctest --output-on-failure -j"$(nproc)"
