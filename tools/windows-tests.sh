#!/bin/sh
# The Windows build's tests, under Wine:
#   headless  the build (tools/windows.sh), and the headless suite cross-built
#             and run with wine (the scripted platform, and the SDL layer's
#             pixel tests on the software path);
#   e2e       the real pelmora.exe in private X servers with real key events,
#             and the installer.
#   tools/windows-tests.sh [headless|e2e]     (both when none is named)
# Every run under Wine has a deadline.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
. ./tools/build-env.sh
. ./tools/deadline.sh
what=${1:-all}
case "$what" in headless|e2e|all) ;; *) echo "windows-tests.sh: headless, e2e or nothing" >&2; exit 2 ;; esac
./tools/install-deps.sh windows-test
if [ "$what" != e2e ]; then
  ./tools/windows.sh
  # The tests, their helpers and the benchmark's builds, beside the packages.
  cmake --build build-windows
fi

# A prefix of Wine's own for this run; no Mono or Gecko prompts.
WINEPREFIX=$(mktemp -d /tmp/pelmora-wine-XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# However the script ends: what runs under `within` is ended first.
on_end 'within 30 "wineserver ending" wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"'
within 180 "wineboot making a prefix" wineboot -i >/dev/null 2>&1

if [ "$what" != e2e ]; then
  cd build-windows/tests
  within 300 "game_tests.exe under Wine" wine game_tests.exe --gtest_brief=1
  within 300 "frame_allocation_tests.exe under Wine" wine frame_allocation_tests.exe --gtest_brief=1
  within 300 "platform_tests.exe under Wine" wine platform_tests.exe --gtest_brief=1 --drawing-path=software
  within 300 "game_pixel_tests.exe under Wine" wine game_pixel_tests.exe --gtest_brief=1 --drawing-path=software
fi

if [ "$what" != headless ]; then
  cd "$top/tests/e2e"
  version=$(sed -n 's/^project(pelmora VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
  # Each test case has its own X server and deadlines of its own; this one
  # is for the whole suite.
  PELMORA_BINARY="$top/build-windows/pelmora/pelmora.exe" PELMORA_RUNNER=wine \
    PELMORA_COUNTED_BINARY="$top/build-windows/tests/pelmora_probed.exe" \
    PELMORA_WINDOWS_SETUP="$top/build-windows/pelmora-$version-win64-setup.exe" \
    PELMORA_WINDOWS_ZIP="$top/build-windows/pelmora-$version-win64.zip" \
    PELMORA_FAILING_ALLOCATION="$top/build-windows/tests/pelmora_failing_allocation.exe" \
    PELMORA_DIALOG_TEXTS="$top/build-windows/tests/dialog_texts.exe" \
    PELMORA_HOLD_MUTEX="$top/build-windows/tests/hold_mutex.exe" \
    PELMORA_RUN_REGISTERED="$top/build-windows/tests/run_registered.exe" \
    PELMORA_DPI_CHANGED="$top/build-windows/tests/dpi_changed.exe" \
    within 900 "the Windows end-to-end suite" /usr/bin/python3 -m unittest -v test_windows
fi
