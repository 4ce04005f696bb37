#!/bin/sh
# Makes pelmora-dbgsym_VERSION_ARCH.deb in Debian's own form of a package of
# debug symbols, from the -dbgsym.ddeb CPack makes beside the .deb: the same
# file under /usr/lib/debug/.build-id/ (where gdb looks for it), with the
# control fields, file checksums and documentation link of Debian's dbgsym
# packages. CPack's own lists its checksums by the path it was made in,
# marks the symbols runnable and carries no documentation. Dated at
# SOURCE_DATE_EPOCH, owned by root, like the .deb.
#   debug-symbols.sh DDEB OUT.deb
set -eu
ddeb=$1
out=$2
work=$(mktemp -d)
# However it ends: dash skips an EXIT trap when a signal ends it.
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
root=$work/pelmora-dbgsym
dpkg-deb -x "$ddeb" "$root"
find "$root/usr/lib/debug" -type f -exec chmod 0644 {} +
# The documentation is the game's own: Debian links it, and depends on the
# very version of the game.
mkdir -p "$root/DEBIAN" "$root/usr/share/doc"
ln -s pelmora "$root/usr/share/doc/pelmora-dbgsym"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
version=$(dpkg-deb -f "$ddeb" Version)
# As dpkg counts it, whatever the file system: each file's KiB rounded up,
# one for anything else (as packaging/same_bytes_anywhere.py does for the .deb).
installed_kib() {
  (cd "$root" && find . -mindepth 1 -path ./DEBIAN -prune -o -printf '%y %s\n') |
    awk '$1 == "f" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib }'
}
cat >"$root/DEBIAN/control" <<FIELDS
Package: pelmora-dbgsym
Source: pelmora
Version: $version
Auto-Built-Package: debug-symbols
Architecture: $(dpkg-deb -f "$ddeb" Architecture)
Maintainer: $(dpkg-deb -f "$ddeb" Maintainer)
Installed-Size: $(installed_kib)
Depends: pelmora (= $version)
Section: debug
Priority: optional
Description: debug symbols for pelmora
Build-Ids: $(dpkg-deb -f "$ddeb" Build-Ids)
FIELDS
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
dpkg-deb --root-owner-group -Zxz --build "$root" "$out" >/dev/null
