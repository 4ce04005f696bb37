#!/bin/sh
# The source builds wherever a C++17 compiler and SDL2 are, hardened by its
# own default: here with clang in place of GCC, on a machine whose
# dpkg-buildflags fails when asked (as on a system without dpkg), with a
# packager's own flags, which must stand as given. The program is hardened
# on every feature hardening-check reports that the compiler offers.
#   portable_build_test.sh SOURCE_DIR
set -eu
source=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$scratch/bin"
printf '#!/bin/sh\necho asked >"%s/asked"\nexit 1\n' "$scratch" >"$scratch/bin/dpkg-buildflags"
chmod +x "$scratch/bin/dpkg-buildflags"
# The packager's own: an optimisation level, a define of theirs, and a
# feature they turn off themselves.
PATH=$scratch/bin:$PATH CC=clang CXX=clang++ CFLAGS="-O1" CXXFLAGS="-O1 -DPACKAGERS_OWN=1 -fno-stack-clash-protection" \
  LDFLAGS="-Wl,--as-needed" cmake -S "$source" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DPELMORA_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; fail "configuring with clang"; }
PATH=$scratch/bin:$PATH cmake --build "$scratch/build" --target pelmora >"$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; fail "building with clang"; }
[ ! -e "$scratch/asked" ] || fail "the build asked dpkg-buildflags"

command=$(grep -m1 '"command": ".*shell/game_main.cpp' "$scratch/build/compile_commands.json")
for flag in -O1 -DPACKAGERS_OWN=1 -fno-stack-clash-protection; do
  echo "$command" | grep -q -- " $flag " || fail "the packager's $flag is not used: $command"
done
echo "$command" | grep -q -- " -fstack-clash-protection " && fail "a feature the packager turned off was turned on again"
grep -q -- "-Wl,--as-needed" "$scratch/build/build.ninja" || fail "the packager's LDFLAGS are not used"

# Stack clash and control flow as the install test reads them (docs/releases.md):
# the first is "unknown" where no frame needs a probe, and the second
# depends on the C library's start-up files.
hardening-check "$scratch/build/pelmora" >"$scratch/hardening" 2>&1 || true
for feature in "Position Independent Executable: yes" "Stack protected: yes" "Fortify Source functions: yes" \
  "Read-only relocations: yes" "Immediate binding: yes"; do
  grep -qF "$feature" "$scratch/hardening" || fail "hardening-check: not \"$feature\": $(cat "$scratch/hardening")"
done
echo "built with clang, without dpkg-buildflags, with the packager's flags, hardened:"
cat "$scratch/hardening"
