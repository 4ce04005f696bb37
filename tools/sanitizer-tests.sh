#!/bin/sh
# The headless suite again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), then a bounded run of fuzzing
# picture loading (tools/fuzz-pictures.sh).
#   tools/sanitizer-tests.sh [FUZZ_SECONDS]     (60 by default)
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh desktop-test
. ./tools/build-env.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_SANITIZE=ON >/dev/null
cmake --build build-asan --target game_tests frame_allocation_tests platform_tests game_pixel_tests art_tests \
  browser_key_codes_tests screen_scale_tests web_picture_decode_tests
(cd build-asan &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --timeout 300 -j"$(nproc)" -L headless -LE source)
./tools/fuzz-pictures.sh "${1:-60}" build-fuzz
