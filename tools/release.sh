#!/bin/sh
# Makes every package of a release from the commit that is checked out, into
# dist/: the source tarball, the Debian packages for amd64, arm64 and armhf (each
# with its -dbgsym package of debug symbols) and the Linux tarball, the
# Windows zip and installer, the site's zip, a build-information file naming
# what made them, and SHA256SUMS over them all. Every package is built in a
# build folder made empty first. The same commit gives the same bytes,
# wherever and whenever it is built with the same tools.
#   tools/release.sh            the packages, in dist/
#   tools/release.sh --check    the packages twice, from two clones in
#                               folders of different names and depths, each
#                               with a cache of Windows libraries of its own,
#                               and a comparison of everything they made;
#                               then armhf's suites under QEMU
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

# Every step that builds runs watched (tools/build_inputs.py): what it ran
# and read is noted in the log, and the build information names the Debian
# packages that own those files, with their versions.
watched() {
  python3 "$top/tools/build_inputs.py" record "$inputs_log" "$@"
}

# The Windows libraries are built (or found in their cache) apart, before
# the game's watched build: their build watches itself, and records what
# made them in their cache, which a build watched from outside could not.
windows_libraries() {
  ./tools/install-deps.sh windows
  ./tools/windows/build-libraries.sh "${PELMORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-windows}" \
    >/dev/null
}

# What made the release, for a stranger who wants to make the same bytes:
# the commit, the environment, every Debian package whose files the build
# ran or read (those that built the Windows libraries among them, as their
# cache recorded when it built them), and the sources of the Windows
# libraries, as they were served.
build_information() {
  echo "Pelmora $version, built from commit $(git rev-parse HEAD)"
  echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH LC_ALL=$LC_ALL TZ=$TZ umask $(umask)"
  echo "Built by tools/release.sh on Debian $(cat /etc/debian_version) ($(dpkg --print-architecture))."
  echo
  echo "Debian packages whose files the build ran or read (package, version, architecture):"
  python3 "$top/tools/build_inputs.py" packages "$inputs_log" | sed 's/^/  /'
  echo
  echo "The Windows program's libraries, built from these Debian source packages"
  echo "(name, version, SHA-256 of the .dsc, as the archive served them):"
  sed 's/^/  /' "$1/../sources.txt"
  echo "by these Debian packages:"
  sed 's/^/  /' "$1/../made-by.txt"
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
    # The 32-bit ARM game end to end and installed, under QEMU: the test
    # command runs only its headless suite, to keep its time.
    (cd "$first" && ./tools/arm-tests.sh armhf)
    exit 0
    ;;
  --rebuild)
    again=$(mkdir -p "$2" && cd "$2" && pwd)/pelmora
    rm -rf "$again"
    mkdir -p "$again"
    git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$again"
    cd "$again"
    inputs_log=$again/build-inputs.log
    watched ./tools/web.sh --build
    windows_libraries
    watched ./tools/windows.sh
    prefix=$(sed -n 's/^PELMORA_WINDOWS_PREFIX:[A-Z]*=//p' build-windows/CMakeCache.txt)
    build_information "$prefix" >buildinfo.txt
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
rm -rf dist build-release build-release-arm64 build-release-armhf build-web build-windows
mkdir -p dist
inputs_log=$top/dist/.build-inputs.log

# The source, as the commit holds it.
watched git archive --format=tar.gz --prefix="pelmora-$version/" -o "dist/pelmora-$version.tar.gz" HEAD

# Linux: the Debian packages, for this machine (amd64) and, cross-built, for
# arm64 and armhf, each with its debug symbols apart in a -dbgsym package of
# Debian's form (packaging/debug-symbols.sh), and the tarball of the same
# for amd64. Optimised as Debian builds, with debug information for the
# -dbgsym packages.
for arch in amd64 arm64 armhf; do
  built=build-release
  toolchain=""
  case "$arch" in
    arm64) built=build-release-arm64 toolchain=-DCMAKE_TOOLCHAIN_FILE=tools/linux/aarch64-linux-gnu.cmake ;;
    armhf) built=build-release-armhf toolchain=-DCMAKE_TOOLCHAIN_FILE=tools/linux/arm-linux-gnueabihf.cmake ;;
  esac
  # shellcheck disable=SC2086
  watched cmake -S . -B "$built" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_TESTS=OFF $toolchain >/dev/null
  watched cmake --build "$built"
  generators=DEB
  [ "$arch" != amd64 ] || generators="DEB;TGZ"
  (cd "$built" && watched cpack -G "$generators" >/dev/null)
  cp "$built/pelmora_${version}_$arch.deb" dist/
  watched ./packaging/debug-symbols.sh "$built/pelmora-dbgsym_${version}_$arch.ddeb" \
    "dist/pelmora-dbgsym_${version}_$arch.deb"
done
cp "build-release/pelmora-$version-x86_64.tar.gz" dist/

# The browser's site and Windows: the scripts that build them for play.
watched ./tools/web.sh --build
cp "build-web/pelmora-web-$version.zip" dist/
windows_libraries
watched ./tools/windows.sh
cp "build-windows/pelmora-$version-win64.zip" "build-windows/pelmora-$version-win64-setup.exe" dist/
prefix=$(sed -n 's/^PELMORA_WINDOWS_PREFIX:[A-Z]*=//p' build-windows/CMakeCache.txt)
build_information "$prefix" >"dist/pelmora-$version-buildinfo.txt"
rm "$inputs_log"

(cd dist && sha256sum -- * >SHA256SUMS)
echo "The release of Pelmora $version, in dist/:"
cat dist/SHA256SUMS
