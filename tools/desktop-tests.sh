#!/bin/sh
# The desktop's tests, built with warnings as errors into build-test/:
#   headless  the game against the scripted platform, the SDL layer on both
#             drawing paths with pixels read back, the layers and the style
#             (side by side, one per core; they need no display);
#   e2e       the real game in private X servers and a Wayland session (weston)
#             with real key events, and installing and packaging (one at a
#             time: only one copy of the game runs per user);
#   compat    the real game over sdl2-compat (SDL2's API over SDL3, built
#             once from Debian 13's sources, tools/linux/build-sdl2-compat.sh)
#             under X, and in KWin at fractional scales over either library.
#   tools/desktop-tests.sh [headless|e2e|compat]     (all three, one after the
#                                                    other, when none is named)
# A test that has no deadline of its own has five minutes.
set -eu
cd "$(dirname "$0")/.."
what=${1:-all}
case "$what" in headless|e2e|compat|all) ;; *) echo "desktop-tests.sh: headless, e2e, compat or nothing" >&2; exit 2 ;; esac
./tools/install-deps.sh desktop-test
. ./tools/build-env.sh
# The test command runs two parts side by side: one builds at a time.
mkdir -p build-test
exec 8>build-test/.building
flock 8
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON >/dev/null
cmake --build build-test
compat=$(./tools/linux/build-sdl2-compat.sh "${PELMORA_SDL2_COMPAT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-sdl2-compat}")
flock -u 8
cd build-test
if [ "$what" = headless ] || [ "$what" = all ]; then
  ctest --output-on-failure --timeout 300 -j"$(nproc)" -LE 'e2e|install|compat'
fi
if [ "$what" = e2e ] || [ "$what" = all ]; then
  ctest --output-on-failure --timeout 300 -L 'e2e|install'
fi
if [ "$what" = compat ] || [ "$what" = all ]; then
  PELMORA_SDL2_COMPAT=$compat/lib ctest --output-on-failure --timeout 300 -L compat
fi
