#!/bin/sh
# Installs the game into a scratch prefix and checks what a player's desktop
# and a distribution meet: the launcher starts the game from any folder and
# it finds its pictures; the desktop entry and the AppStream data are valid;
# the .deb is where Debian puts a game, names its dependencies, is hardened,
# keeps its debug symbols apart and passes lintian; and everything says the
# project's one version.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION RELEASE_DATE DEBIAN_ARCH PROCESSOR
# PELMORA_RUNNER names what runs a program built for another architecture
# (QEMU); the game is then started under it from its data folder, as the
# launcher would start it.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
released=$4
arch=$5
processor=$6
runner=${PELMORA_RUNNER:-}
scratch=$(mktemp -d)
within_py=$source/tools/within.py
. "$source/tools/deadline.sh"
tracer=""
# Nothing started here outlives the test, however it ends: the game and
# strace run under within.py, which ends them and all they started.
on_end '[ -z "$tracer" ] || { kill -TERM "$tracer"; wait "$tracer"; } 2>/dev/null; rm -rf "$scratch"'
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
data=$scratch/prefix/share/games/pelmora
program=$scratch/prefix/libexec/pelmora/pelmora
[ -x "$scratch/prefix/games/pelmora" ] || fail "no launcher in games/"
[ -x "$program" ] || fail "no program in libexec/pelmora/"

# Started from an unrelated folder, headless, traced for the files it opens;
# strace ends with the game's own status (the launcher execs the game, so
# the traced process is the game itself), within a deadline.
mkdir "$scratch/elsewhere"
if [ -n "$runner" ]; then
  # No kernel here runs an arm64 program by itself: QEMU runs it, from the
  # folder the launcher would start it in.
  cd "$data"
  # shellcheck disable=SC2086
  set -- $runner "$program"
else
  cd "$scratch/elsewhere"
  set -- "$scratch/prefix/games/pelmora"
fi
SDL_VIDEODRIVER=offscreen python3 "$within_py" 60 "the game under strace" strace -f -e trace=openat,open,creat -o "$scratch/trace" "$@" &
tracer=$!
# Until the game has read its last picture, within a deadline.
waited=0
until grep -qE '"image/gauge.png", O_RDONLY[^)]*\) = [0-9]+' "$scratch/trace" 2>/dev/null; do
  [ "$waited" -lt 300 ] || fail "the game did not read its pictures within 30 s: $(tail -3 "$scratch/trace")"
  sleep 0.1
  waited=$((waited + 1))
done
game=$(head -1 "$scratch/trace" | cut -d' ' -f1)
kill -TERM "$game"
status=0
wait "$tracer" || status=$?
tracer=""
[ "$status" -ne 124 ] || fail "the game did not end within 60 s of its start, SIGTERM and all"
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
cd "$scratch"

desktop-file-validate "$scratch"/prefix/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$scratch"/prefix/share/metainfo/*.xml >/dev/null || fail "AppStream data"
for size in 16 32 48 64 128 256; do
  file "$scratch/prefix/share/icons/hicolor/${size}x$size/apps/io.github.pelmora.Pelmora.png" |
    grep -q "$size x $size" || fail "icon $size"
done
grep -q "<project_license>MIT</project_license>" "$scratch"/prefix/share/metainfo/*.xml || fail "no licence in the AppStream data"

# The packages, as a release makes them.
(cd "$build" && cpack -G "DEB;TGZ" -B "$scratch/packages" >/dev/null)
deb=$scratch/packages/pelmora_${version}_$arch.deb
ddeb=$scratch/packages/pelmora-dbgsym_${version}_$arch.ddeb
dbgsym=$scratch/packages/pelmora-dbgsym_${version}_$arch.deb
[ -f "$deb" ] || fail "no pelmora_${version}_$arch.deb: $(ls "$scratch/packages")"
[ -f "$ddeb" ] || fail "no pelmora-dbgsym_${version}_$arch.ddeb: $(ls "$scratch/packages")"
"$source/packaging/debug-symbols.sh" "$ddeb" "$dbgsym"
tarball=$scratch/packages/pelmora-$version-$processor.tar.gz
[ -f "$tarball" ] || fail "no pelmora-$version-$processor.tar.gz: $(ls "$scratch/packages")"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libc6 \
  "fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk" "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1"; do
  echo "$depends" | grep -qF "$needed" || fail "the .deb does not depend on $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the .deb is not in section games"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the .deb is for $(dpkg-deb -f "$deb" Architecture)"
dpkg-deb -c "$deb" >"$scratch/deb-files"
for path in usr/games/pelmora usr/libexec/pelmora/pelmora usr/share/games/pelmora/image/back.bmp \
  usr/share/doc/pelmora/copyright usr/share/doc/pelmora/changelog.gz usr/share/man/man6/pelmora.6.gz; do
  grep -q " \./$path$" "$scratch/deb-files" || fail "the .deb has no /$path"
done
tar -tzf "$tarball" >"$scratch/tar-files"
grep -q "/games/pelmora$" "$scratch/tar-files" || fail "the .tar.gz has no games/pelmora"

# Debian's own checks: lintian reports nothing at all in the two packages,
# looked at together as Debian's archive would, and the program is hardened
# as Debian's own are. Control-flow protection is checked in our own
# objects: Debian 12's C library brings start-up files without it, and the
# linker then leaves the program unmarked (see docs/releases.md).
lintian --pedantic -I -E --fail-on error,warning,info,pedantic --tag-display-limit 0 "$deb" "$dbgsym" ||
  fail "lintian found the above in the packages"
dpkg-deb -x "$deb" "$scratch/deb"
packaged=$scratch/deb/usr/libexec/pelmora/pelmora
# Debian 13's hardening-check also asks for arm64's branch protection (on
# every architecture): that too is checked in our objects below.
unchecked=--nocfprotection
! hardening-check --help 2>&1 | grep -q -- --nobranchprotection || unchecked="$unchecked --nobranchprotection"
# shellcheck disable=SC2086
hardening-check $unchecked "$packaged" >"$scratch/hardening" 2>&1 || {
  cat "$scratch/hardening" >&2
  fail "hardening-check: the program is not hardened on every feature"
}
for feature in "Position Independent Executable: yes" "Stack protected: yes" "Fortify Source functions: yes" \
  "Read-only relocations: yes" "Immediate binding: yes"; do
  grep -qF "$feature" "$scratch/hardening" || fail "hardening-check: not \"$feature\": $(cat "$scratch/hardening")"
done
# 32-bit ARM has no control-flow protection to ask for.
case "$arch" in
  arm64) protected="AArch64 feature: BTI, PAC" ;;
  armhf) protected="" ;;
  *) protected="x86 feature: IBT, SHSTK" ;;
esac
[ -z "$protected" ] || for object in "$build/libpelmora_game.a" "$build/libpelmora_platform_sdl.a" \
  "$build/CMakeFiles/pelmora.dir/shell/main.cpp.o"; do
  members=$(readelf -h "$object" | grep -c "^ *Class:")
  marked=$(readelf -n "$object" | grep -c "Properties: $protected")
  [ "$members" -gt 0 ] && [ "$marked" -eq "$members" ] ||
    fail "control-flow protection ($protected) in $marked of the $members objects of $(basename "$object")"
done

# Stripped, with its debug symbols in the -dbgsym package under its build ID.
file -L "$packaged" | grep -q ", stripped" || fail "the program in the .deb is not stripped: $(file -L "$packaged")"
id=$(readelf -n "$packaged" | sed -n 's/^ *Build ID: //p')
[ -n "$id" ] || fail "the program has no build ID"
dpkg-deb -c "$dbgsym" >"$scratch/dbgsym-files"
grep -qF "./usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug" "$scratch/dbgsym-files" ||
  fail "pelmora-dbgsym has no debug symbols for build ID $id"

# One version everywhere, and one release date.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb is version $(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$version\" date=\"$released\"/>" "$scratch"/prefix/share/metainfo/*.xml ||
  fail "the AppStream data's release is not $version of $released"
zcat "$scratch"/prefix/share/man/man6/pelmora.6.gz | head -1 | grep -q "\"Pelmora $version\"" ||
  fail "the man page is not of version $version"
newest=$(zcat "$scratch/prefix/share/doc/pelmora/changelog.gz" | head -1)
[ "$newest" = "pelmora ($version) stable; urgency=medium" ] || fail "the changelog's newest entry is $newest"
dated=$(zcat "$scratch/prefix/share/doc/pelmora/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -1)
[ "$(date -u -d "$dated" +%F)" = "$released" ] || fail "the changelog's newest entry is of $dated, not $released"
stale=$(grep -oE "pelmora[-_](web-|dbgsym_)?[0-9]+\.[0-9]+\.[0-9]+" "$source/README.md" | grep -v -- "$version" || true)
[ -z "$stale" ] || fail "the README names another version: $stale"
echo "install test passed"
