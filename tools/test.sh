#!/bin/sh
# Installs what the game and its tests need, then runs every test:
#  1. the desktop game built with warnings as errors: unit tests against the
#     scripted platform, the SDL layer headless, the end-to-end suite in a
#     private X server, and installing;
#  2. the headless suite again under AddressSanitizer, LeakSanitizer and
#     UndefinedBehaviorSanitizer;
#  3. a bounded fuzzing run of picture loading;
#  4. the browser's version, built and played in headless Chromium;
#  5. the Windows build, cross-built and tested under Wine.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON
cmake --build build-test
(cd build-test && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_SANITIZE=ON
cmake --build build-asan --target game_tests frame_allocation_tests platform_tests game_pixel_tests art_tests \
  browser_key_codes_tests
(cd build-asan &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs" -L headless)

./tools/fuzz-pictures.sh 60 build-fuzz

./tools/web-tests.sh
./tools/windows-tests.sh
echo "All tests passed."
