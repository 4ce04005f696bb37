#!/bin/sh
# The game for ARM Linux, cross-built with warnings as errors with Debian's
# cross toolchain into build-ARCH/ and tested under Debian's user-mode QEMU:
#   arm64   64-bit (Raspberry Pi OS's 64-bit form, and any arm64 Debian)
#   armhf   32-bit (Raspberry Pi OS's 32-bit form, still on many a Pi 2, 3
#           and Zero 2): another word size, which shows faults 64 bits hide
# and, for each:
#   headless  the build, and the headless suite
#   e2e       the real game in private X servers with real key events, and
#             installing and packaging it (lintian, hardening-check)
#   tools/arm-tests.sh arm64|armhf [headless|e2e]     (both parts, one after
#                                                     the other, when none
#                                                     is named)
# A test that has no deadline of its own has ten minutes: emulated, the
# game runs several times slower.
set -eu
cd "$(dirname "$0")/.."
arch=${1:-}
what=${2:-all}
case "$arch" in
  arm64) toolchain=tools/linux/aarch64-linux-gnu.cmake ;;
  armhf) toolchain=tools/linux/arm-linux-gnueabihf.cmake ;;
  *) echo "arm-tests.sh: arm64 or armhf, then headless, e2e or nothing" >&2; exit 2 ;;
esac
case "$what" in headless|e2e|all) ;; *) echo "arm-tests.sh: headless, e2e or nothing" >&2; exit 2 ;; esac
./tools/install-deps.sh "$arch-test"
. ./tools/build-env.sh
cmake -S . -B "build-$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
cmake --build "build-$arch"
cd "build-$arch"
if [ "$what" != e2e ]; then
  ctest --output-on-failure --timeout 600 -j"$(nproc)" -L headless -LE source
fi
if [ "$what" != headless ]; then
  # As on a machine of its own, where namespaces can be made (alone.sh):
  # neither its one-copy lock nor its X servers meet the desktop suite's,
  # which the test command runs beside this one.
  ../tools/alone.sh ctest --output-on-failure --timeout 600 -L 'e2e|install'
fi
