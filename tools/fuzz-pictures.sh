#!/bin/sh
# Fuzzes picture loading for a bounded time with libFuzzer (clang), starting
# from the seeds and every input that ever caused trouble. A new finding
# fails the run and is left in tests/fuzz/findings/ to be kept as a
# regression case once fixed.
#   tools/fuzz-pictures.sh [SECONDS] [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
. ./tools/build-env.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_FUZZ=ON >/dev/null
cmake --build "$build"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/seeds/* tests/fuzz/regressions/* "$corpus"/
mkdir -p tests/fuzz/findings
status=0
"$build/fuzz_pictures" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix=tests/fuzz/findings/ "$corpus" >"$corpus.log" 2>&1 || status=$?
grep -E "^stat::number_of_executed_units|^#[0-9]+ +DONE" "$corpus.log" || true
if [ "$status" -ne 0 ] || [ -n "$(ls -A tests/fuzz/findings)" ]; then
  tail -40 "$corpus.log"
  echo "the fuzzer found trouble: see tests/fuzz/findings/" >&2
  rm -f "$corpus.log"
  exit 1
fi
rm -f "$corpus.log"
rmdir tests/fuzz/findings
