#!/bin/sh
# The game for 64-bit ARM Linux (Debian's arm64, as Raspberry Pi OS runs it
# on a Raspberry Pi), cross-built with warnings as errors into build-arm64/
# and tested under Debian's user-mode QEMU:
#   headless  the build, and the headless suite
#   e2e       the real game in private X servers with real key events, and
#             installing and packaging it (lintian, hardening-check)
#   tools/arm64-tests.sh [headless|e2e]     (both, one after the other, when
#                                           none is named)
# A test that has no deadline of its own has ten minutes: emulated, the
# game runs several times slower.
set -eu
cd "$(dirname "$0")/.."
what=${1:-all}
case "$what" in headless|e2e|all) ;; *) echo "arm64-tests.sh: headless, e2e or nothing" >&2; exit 2 ;; esac
./tools/install-deps.sh arm64-test
. ./tools/build-env.sh
cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=tools/linux/aarch64-linux-gnu.cmake >/dev/null
cmake --build build-arm64
cd build-arm64
if [ "$what" != e2e ]; then
  ctest --output-on-failure --timeout 600 -j"$(nproc)" -L headless
fi
if [ "$what" != headless ]; then
  # As on a machine of its own, where namespaces can be made: in a network
  # namespace of its own, the arm64 game's one-copy lock (an abstract
  # socket, which belongs to a network namespace) never meets the desktop
  # game's, whose suite the test command runs beside this one.
  alone=""
  if unshare --net true 2>/dev/null; then
    alone="unshare --net"
  elif unshare --user --map-root-user --net true 2>/dev/null; then
    alone="unshare --user --map-root-user --net"
  fi
  $alone ctest --output-on-failure --timeout 600 -L 'e2e|install'
fi
