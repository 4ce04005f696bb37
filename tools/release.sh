#!/bin/sh
# Makes every package of a release from the commit that is checked out, into
# dist/: the source tarball, the Debian packages for amd64 and arm64 (each
# with its -dbgsym package of debug symbols) and the Linux tarball, the
# Windows zip and installer, the site's zip, a build-information file naming
# what made them, and SHA256SUMS over them all. Every package is built in a
# build folder made empty first. The same commit gives the same bytes,
# wherever and whenever it is built with the same tools.
#   tools/release.sh            the packages, in dist/
#   tools/release.sh --check    the packages twice, from two clones in
#                               folders of different names and depths, each
#                               with a cache of Windows libraries of its own,
#                               and a comparison of everything they made
#   tools/release.sh --rebuild DIR
#   tools/release.sh --compare DIR
#                               for the test command: the site and the Windows
#                               packages built again from a copy of this work
#                               tree in DIR, then compared with those built
#                               here (tools/web.sh, tools/windows.sh)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
. ./tools/build-env.sh
version=$(sed -n 's/^project(pelmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# The packages the test command builds twice: they take a minute or so.
quick_packages() {
  echo "$1/build-web/site/pelmora.wasm $1/build-web/site/pelmora.js $1/build-web/site/index.html" \
    "$1/build-web/pelmora-web-$version.zip $1/build-windows/pelmora/pelmora.exe" \
    "$1/build-windows/pelmora-$version-win64.zip $1/build-windows/pelmora-$version-win64-setup.exe"
}

# Compares two folders of packages by their SHA256SUMS, and shows what
# differs in a file that is not the same (with diffoscope, where it is).
compare() {
  if cmp -s "$1/SHA256SUMS" "$2/SHA256SUMS"; then
    echo "The two builds are the same, byte for byte:"
    cat "$1/SHA256SUMS"
    return 0
  fi
  echo "The two builds differ:" >&2
  diff "$1/SHA256SUMS" "$2/SHA256SUMS" >&2 || true
  for file in $(diff "$1/SHA256SUMS" "$2/SHA256SUMS" | sed -n 's/^< [0-9a-f]*  //p'); do
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope --text - "$1/$file" "$2/$file" | head -60 >&2 || true
    else
      cmp "$1/$file" "$2/$file" >&2 || true
    fi
  done
  return 1
}

refuse_changes() {
  if [ -n "$(git status --porcelain)" ]; then
    echo "release.sh: the work tree has changes; a release is made from a clean checkout:" >&2
    git status --short >&2
    exit 1
  fi
}

# The version of each Debian package that decides the packages' bytes (the
# ones installed; the build-information file names them).
TOOLS="gcc-12 g++-12 binutils libc6-dev cmake ninja-build pkg-config dpkg-dev gzip python3 python3-pil
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
  gcc-12-aarch64-linux-gnu g++-12-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user libc6-dev:arm64
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64 libfontconfig-dev:arm64 libx11-dev:arm64
  emscripten binaryen nodejs libstb-dev fonts-vlgothic
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  mingw-w64-common libz-mingw-w64-dev nsis"

# What made the release, for a stranger who wants to make the same bytes.
build_information() {
  echo "Pelmora $version, built from commit $(git rev-parse HEAD)"
  echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH LC_ALL=$LC_ALL TZ=$TZ umask $(umask)"
  echo "Built by tools/release.sh on Debian $(cat /etc/debian_version) ($(dpkg --print-architecture))."
  echo
  echo "Debian packages that made it:"
  for package in $TOOLS; do
    dpkg-query -W -f='  ${Package} ${Version} ${Architecture}\n' "$package" 2>/dev/null || true
  done
  echo
  echo "The Windows program's libraries, built from these Debian source packages"
  echo "(name, version, SHA-256 of the .dsc; tools/windows/sources.txt):"
  grep -v '^#' tools/windows/sources.txt | grep -v '^$' | sed 's/^/  /'
  echo
  echo "The libraries as built (SHA-256):"
  (cd "$1" && find lib -type f -name '*.a' | LC_ALL=C sort | xargs sha256sum | sed 's/^/  /')
}

case "${1:-}" in
  --check)
    refuse_changes
    commit=$(git rev-parse HEAD)
    # Two clones apart: one under /tmp, one deeper under /var/tmp by another
    # name, each with a cache of Windows libraries of its own, so that
    # neither a folder nor a library built once can hide a difference.
    one=$(mktemp -d)
    two=$(mktemp -d /var/tmp/pelmora-check-XXXXXX)
    . ./tools/deadline.sh
    on_end 'rm -rf "$one" "$two"'
    first=$one/pelmora
    second=$two/built/elsewhere/a-second-copy-of-pelmora
    for copy in "$first" "$second"; do
      git clone -q "$top" "$copy"
      (cd "$copy" && git checkout -q "$commit" &&
        PELMORA_WINDOWS_CACHE="$copy-windows-libraries" ./tools/release.sh)
    done
    compare "$first/dist" "$second/dist"
    exit $?
    ;;
  --rebuild)
    again=$(mkdir -p "$2" && cd "$2" && pwd)/pelmora
    rm -rf "$again"
    mkdir -p "$again"
    git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$again"
    cd "$again"
    ./tools/web.sh --build
    ./tools/windows.sh
    exit 0
    ;;
  --compare)
    again=$(cd "$2" && pwd)/pelmora
    for built in "$top" "$again"; do
      mkdir -p "$built/build-compared"
      rm -f "$built"/build-compared/*
      # shellcheck disable=SC2046
      cp $(quick_packages "$built") "$built/build-compared/"
      (cd "$built/build-compared" && sha256sum -- * >SHA256SUMS)
    done
    compare "$top/build-compared" "$again/build-compared"
    exit $?
    ;;
  "") ;;
  *) echo "release.sh: --check, --rebuild DIR, --compare DIR or nothing" >&2; exit 2 ;;
esac

refuse_changes
./tools/install-deps.sh test
# Every package from an empty build folder: nothing left from an earlier
# build (a picture since removed, say) can ship.
rm -rf dist build-release build-release-arm64 build-web build-windows
mkdir -p dist

# The source, as the commit holds it.
git archive --format=tar.gz --prefix="pelmora-$version/" -o "dist/pelmora-$version.tar.gz" HEAD

# Linux: the Debian packages, for this machine (amd64) and, cross-built, for
# arm64, each with its debug symbols apart in a -dbgsym package of Debian's
# form (packaging/debug-symbols.sh), and the tarball of the same for amd64. Optimised
# as Debian builds, with debug information for the -dbgsym packages.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_TESTS=OFF >/dev/null
cmake --build build-release
(cd build-release && cpack -G "DEB;TGZ" >/dev/null)
cmake -S . -B build-release-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE=tools/linux/aarch64-linux-gnu.cmake >/dev/null
cmake --build build-release-arm64
(cd build-release-arm64 && cpack -G DEB >/dev/null)
for arch in amd64 arm64; do
  built=build-release
  [ "$arch" = amd64 ] || built=build-release-arm64
  cp "$built/pelmora_${version}_$arch.deb" dist/
  ./packaging/debug-symbols.sh "$built/pelmora-dbgsym_${version}_$arch.ddeb" "dist/pelmora-dbgsym_${version}_$arch.deb"
done
cp "build-release/pelmora-$version-x86_64.tar.gz" dist/

# The browser's site and Windows: the scripts that build them for play.
./tools/web.sh --build
cp "build-web/pelmora-web-$version.zip" dist/
./tools/windows.sh
cp "build-windows/pelmora-$version-win64.zip" "build-windows/pelmora-$version-win64-setup.exe" dist/
prefix=$(sed -n 's/^PELMORA_WINDOWS_PREFIX:[A-Z]*=//p' build-windows/CMakeCache.txt)
build_information "$prefix" >"dist/pelmora-$version-buildinfo.txt"

(cd dist && sha256sum -- * >SHA256SUMS)
echo "The release of Pelmora $version, in dist/:"
cat dist/SHA256SUMS
