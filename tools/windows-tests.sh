#!/bin/sh
# The Windows build's tests, under Wine: the headless suite cross-built and
# run with wine (the scripted platform, and the SDL layer's pixel tests on
# the software path), then the real pelmora.exe in a private X server with
# real key events, and the installer.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
./tools/install-deps.sh windows-test
./tools/windows.sh

# A prefix of Wine's own for this run; no Mono or Gecko prompts.
WINEPREFIX=$(mktemp -d /tmp/pelmora-wine-XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1

cd build-windows/tests
wine game_tests.exe --gtest_brief=1
wine frame_allocation_tests.exe --gtest_brief=1
wine platform_tests.exe --gtest_brief=1 --drawing-path=software
wine game_pixel_tests.exe --gtest_brief=1 --drawing-path=software

cd "$top/tests/e2e"
version=$(sed -n 's/^project(pelmora VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
PELMORA_BINARY="$top/build-windows/pelmora/pelmora.exe" PELMORA_RUNNER=wine \
  PELMORA_WINDOWS_SETUP="$top/build-windows/pelmora-$version-win64-setup.exe" \
  python3 -m unittest -v test_windows
