#!/bin/sh
# Makes every package of a release from the commit that is checked out, into
# dist/: the source tarball, the Debian package and the Linux tarball, the
# Windows zip and installer, the site's zip, and SHA256SUMS over them. The
# same commit gives the same bytes, wherever and whenever it is built.
#   tools/release.sh            the packages, in dist/
#   tools/release.sh --check    the packages twice, from two clones in
#                               folders of their own, and a comparison
#   tools/release.sh --rebuild DIR
#   tools/release.sh --compare DIR
#                               for the test command: the site and the Windows
#                               packages built again from a copy of this work
#                               tree in DIR, then compared with those built
#                               here (tools/web.sh, tools/windows.sh)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

# What every build of the release shares: the commit's time as the time of
# every file and archive, one locale, one time zone, one umask.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH LC_ALL=C.UTF-8 TZ=UTC
umask 022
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

case "${1:-}" in
  --check)
    if [ -n "$(git status --porcelain)" ]; then
      echo "release.sh: the work tree has changes; a release is checked from a clean checkout" >&2
      exit 1
    fi
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for copy in first second-copy-elsewhere; do
      git clone -q "$top" "$scratch/$copy"
      (cd "$scratch/$copy" && git checkout -q "$(cd "$top" && git rev-parse HEAD)" && ./tools/release.sh)
    done
    compare "$scratch/first/dist" "$scratch/second-copy-elsewhere/dist"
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

if [ -n "$(git status --porcelain)" ]; then
  echo "release.sh: the work tree has changes; a release is made from a clean checkout:" >&2
  git status --short >&2
  exit 1
fi

./tools/install-deps.sh test
rm -rf dist build-release
mkdir -p dist

# The source, as the commit holds it.
git archive --format=tar.gz --prefix="pelmora-$version/" -o "dist/pelmora-$version.tar.gz" HEAD

# Linux: the Debian package and the tarball of the same.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_TESTS=OFF >/dev/null
cmake --build build-release
(cd build-release && cpack -G "DEB;TGZ" >/dev/null)
cp build-release/pelmora_"$version"_amd64.deb "build-release/pelmora-$version-x86_64.tar.gz" dist/

# The browser's site and Windows: the scripts that build them for play.
./tools/web.sh --build
cp "build-web/pelmora-web-$version.zip" dist/
./tools/windows.sh
cp "build-windows/pelmora-$version-win64.zip" "build-windows/pelmora-$version-win64-setup.exe" dist/

(cd dist && sha256sum -- * >SHA256SUMS)
echo "The release of Pelmora $version, in dist/:"
cat dist/SHA256SUMS
