#!/bin/sh
# Installs the game into a scratch prefix and checks what a player's desktop
# meets: the launcher starts the game from any folder and it finds its
# pictures; the desktop entry and the AppStream data are valid; the .deb
# names its dependencies; and everything says the project's one version.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION RELEASE_DATE
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
released=$4
scratch=$(mktemp -d)
tracer=""
# Nothing started here outlives the test: the game runs in the process group
# timeout makes.
trap '[ -z "$tracer" ] || kill -KILL -"$tracer" 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

# Started from an unrelated folder, headless, traced for the files it opens;
# strace ends with the game's own status (the launcher execs the game, so
# the traced process is the game itself), within a deadline.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
SDL_VIDEODRIVER=offscreen timeout --kill-after=5 30 strace -f -e trace=openat,open,creat -o "$scratch/trace" \
  "$scratch/prefix/bin/pelmora" &
tracer=$!
# Until the game has read its last picture, within ten seconds.
waited=0
until grep -qE '"image/gauge.png", O_RDONLY[^)]*\) = [0-9]+' "$scratch/trace" 2>/dev/null; do
  [ "$waited" -lt 100 ] || fail "the game did not read its pictures within 10 s: $(tail -3 "$scratch/trace")"
  sleep 0.1
  waited=$((waited + 1))
done
game=$(head -1 "$scratch/trace" | cut -d' ' -f1)
kill -TERM "$game"
status=0
wait "$tracer" || status=$?
[ "$status" -ne 124 ] || fail "the game did not end within 30 s of its start, SIGTERM and all"
[ "$status" -eq 0 ] || fail "the game ended with status $status after SIGTERM, not 0"
for picture in back.bmp castle.bmp title.bmp cursor.png weapon.png enemy.png gauge.png; do
  grep -E "\"image/$picture\", O_RDONLY[^)]*\) = [0-9]+" "$scratch/trace" >/dev/null ||
    fail "image/$picture was not opened from the data folder"
done
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the game wrote into the folder it was started from"
if grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(' "$scratch/trace" | grep -vE '^[0-9]+ +open(at)?\(.*"/dev/' >/dev/null; then
  grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(' "$scratch/trace" | grep -vE '"/dev/' >&2
  fail "the game opened a file for writing"
fi

desktop-file-validate "$scratch"/prefix/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$scratch"/prefix/share/metainfo/*.xml >/dev/null || fail "AppStream data"
for size in 16 32 48 64 128 256; do
  file "$scratch/prefix/share/icons/hicolor/${size}x$size/apps/io.github.pelmora.Pelmora.png" |
    grep -q "$size x $size" || fail "icon $size"
done

cd "$build"
cpack -G "DEB;TGZ" -B "$scratch/packages" >/dev/null
deb=$(ls "$scratch"/packages/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 \
  "fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk"; do
  echo "$depends" | grep -qF "$needed" || fail "the .deb does not depend on $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the .deb is not in section games"
dpkg-deb -c "$deb" | grep "./usr/bin/pelmora$" >/dev/null || fail "the .deb has no /usr/bin/pelmora"
dpkg-deb -c "$deb" | grep "./usr/share/doc/pelmora/copyright$" >/dev/null || fail "the .deb has no copyright file"
grep -q "<project_license>MIT</project_license>" "$scratch"/prefix/share/metainfo/*.xml || fail "no licence in the AppStream data"
tar -tzf "$scratch"/packages/*.tar.gz | grep "/bin/pelmora$" >/dev/null || fail "the .tar.gz has no bin/pelmora"

# One version everywhere, and one release date.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb is version $(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "pelmora_${version}_amd64.deb" ] || fail "the .deb is named $(basename "$deb")"
[ -f "$scratch/packages/pelmora-$version-x86_64.tar.gz" ] || fail "no pelmora-$version-x86_64.tar.gz"
grep -q "<release version=\"$version\" date=\"$released\"/>" "$scratch"/prefix/share/metainfo/*.xml ||
  fail "the AppStream data's release is not $version of $released"
zcat -f "$scratch"/prefix/share/man/man6/pelmora.6* | head -1 | grep -q "\"Pelmora $version\"" ||
  fail "the man page is not of version $version"
stale=$(grep -oE "pelmora[-_](web-)?[0-9]+\.[0-9]+\.[0-9]+" "$source/README.md" | grep -v -- "$version" || true)
[ -z "$stale" ] || fail "the README names another version: $stale"
echo "install test passed"
