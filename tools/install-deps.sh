#!/bin/sh
# Installs from Debian what Pelmora needs:
#   play      building and running the game on the desktop
#   desktop-test  that, and the desktop's tests, sanitizers and fuzzing
#   web       building the browser's version
#   web-test  that, and playing it in Chromium, Firefox and WebKit
#   windows   cross-building the game for Windows (and its libraries from
#             Debian's source packages)
#   windows-test  that, and playing it under Wine
#   arm64     cross-building the game for 64-bit ARM Linux (Debian's arm64)
#             with Debian's cross toolchain, over Debian's arm64 libraries
#             through multiarch, and running it under user-mode QEMU
#   arm64-test  that, and playing it under QEMU
#   armhf, armhf-test  the same for 32-bit ARM Linux (Debian's armhf)
#   test      everything every test uses
set -eu
what=${1:-play}

# dpkg-dev: CPack's Debian package asks dpkg-shlibdeps for its dependencies.
desktop="build-essential cmake ninja-build pkg-config dpkg-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev fonts-ipafont-gothic
  libdecor-0-plugin-1-cairo"
# What plays the game in a private X server, and checks its package.
real_game_test="python3 xvfb xauth openbox xdotool wmctrl x11-utils x11-xserver-utils imagemagick strace
  desktop-file-utils appstream file lintian devscripts"
# weston and libdecor's plugin: the game in a Wayland session of its own;
# KWin (with Plasma's window frames, D-Bus, Debian's Python's dbus and
# Pillow, and its fake-input protocol for a client of ours): the same at
# fractional scales; the rest:
# building sdl2-compat and SDL3 from Debian 13's sources.
desktop_test="libgtest-dev libbenchmark-dev libstb-dev zlib1g-dev fontconfig fonts-dejavu-core clang clang-format
  libclang-rt-dev libgl1-mesa-dri libegl-mesa0 weston libdecor-0-plugin-1-cairo
  kwin-wayland kwin-style-breeze dbus python3-dbus python3-pil plasma-wayland-protocols libwayland-dev libwayland-bin
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev libxss-dev libxtst-dev libxkbcommon-dev
  wayland-protocols libdecor-0-dev libegl-dev libgl-dev $real_game_test"
web="cmake ninja-build emscripten node-terser libstb-dev python3 python3-pil fonts-vlgothic"
# Firefox ESR and WebKit (WebKitGTK's MiniBrowser under its WebDriver, in a
# private X server with a window manager): the page in every engine.
web_test="$web chromium fonts-ipafont-gothic firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0
  xvfb xauth openbox wmctrl xdotool"
windows="cmake ninja-build pkg-config dpkg-dev g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev strace
  libgtest-dev nsis fonts-vlgothic python3"
# Wine's X11 driver opens these as it needs them (Debian recommends them).
# locales: the installer's Japanese is tested under a Japanese user language;
# xclip: a folder named in Japanese is pasted into the installer's page.
windows_test="$windows wine wine64 python3-pefile fonts-ipafont-gothic libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2
  libxrender1 libxxf86vm1 xvfb xauth openbox xdotool wmctrl x11-utils imagemagick python3 locales xclip"
# cross ARCH: what cross-building for an ARM architecture of Debian's takes.
cross() {
  echo "cmake ninja-build pkg-config dpkg-dev python3 crossbuild-essential-$1 qemu-user
    libsdl2-dev:$1 libsdl2-image-dev:$1 libsdl2-ttf-dev:$1 libfontconfig-dev:$1 libx11-dev:$1
    libgtest-dev:$1 zlib1g-dev:$1"
}
arm64=$(cross arm64)
arm64_test="$arm64 $real_game_test fonts-ipafont-gothic clang-format"
armhf=$(cross armhf)
armhf_test="$armhf $real_game_test fonts-ipafont-gothic clang-format"
# npm comes with Debian's Node; a Node from elsewhere brings its own, and
# Debian's npm would conflict with it.
if ! command -v npm >/dev/null 2>&1 && [ ! -e /usr/lib/node_modules/npm/bin/npm-cli.js ]; then
  web_test="$web_test npm"
fi

case "$what" in
  play) packages=$desktop ;;
  desktop-test) packages="$desktop $desktop_test" ;;
  web) packages=$web ;;
  web-test) packages=$web_test ;;
  windows) packages=$windows ;;
  windows-test) packages=$windows_test ;;
  arm64) packages=$arm64 ;;
  arm64-test) packages=$arm64_test ;;
  armhf) packages=$armhf ;;
  armhf-test) packages=$armhf_test ;;
  # git: the test command builds packages again from a copy of the tree
  # (tools/release.sh), which asks git for the tree's files and the commit's time;
  # debootstrap: it installs the package on newer Debian releases, each in
  # a root of its own (tests/install/newer_releases.sh).
  test) packages="$desktop $desktop_test $web_test $windows_test $arm64_test $armhf_test git debootstrap" ;;
  *) echo "install-deps.sh: play, desktop-test, web, web-test, windows, windows-test, arm64, arm64-test, armhf," \
      "armhf-test or test" >&2
     exit 2 ;;
esac

if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Installing packages needs root: run this as root or install sudo." >&2
  exit 1
fi

# A Japanese locale where the tests need one (a fresh Debian has only C):
# the installer is tested in Japanese under Wine.
japanese_locale() {
  case "$what" in windows-test|test) ;; *) return 0 ;; esac
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
  $run sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  $run locale-gen >/dev/null
}

# Skip the network when everything is there already.
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -z "$missing" ]; then
  japanese_locale
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
# Another architecture's libraries come through multiarch, once dpkg knows it.
for foreign in arm64 armhf; do
  case "$missing" in
    *:$foreign*) dpkg --print-foreign-architectures | grep -qx "$foreign" || $run dpkg --add-architecture "$foreign" ;;
  esac
done
$run apt-get update -q
# shellcheck disable=SC2086
$run env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
# A font package set up after fontconfig in the same run can leave the
# system's font caches out of date (seen on a fresh Debian 12 with
# fonts-urw-base35); the game then reads every font file at each start,
# and under QEMU the arm64 tests missed a deadline now and then.
if command -v fc-cache >/dev/null 2>&1; then
  $run fc-cache -s || true
fi
japanese_locale
