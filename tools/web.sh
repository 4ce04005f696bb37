#!/bin/sh
# Builds the browser's version into build-web/site/ (and the site as
# build-web/pelmora-web-<version>.zip), then serves it on
# http://127.0.0.1:8000/, for this machine only.
#   tools/web.sh [--build]     --build: build, do not serve
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh web
. ./tools/build-env.sh
# Debian's emcc finds its JavaScript modules there, also when the machine's
# node is not Debian's.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DPELMORA_WERROR=ON >/dev/null
cmake --build build-web
(cd build-web && cpack >/dev/null)
[ "${1:-}" = --build ] && exit 0
echo "Pelmora plays at http://127.0.0.1:8000/ (Ctrl+C ends the server)."
exec /usr/bin/python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
