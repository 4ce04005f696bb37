#!/bin/sh
# Fuzzes picture loading for a bounded time with libFuzzer (clang), starting
# from the seeds and every input that ever caused trouble: the desktop's
# loading path and the browser's own decoder, half the time each. A new finding
# fails the run and is left in tests/fuzz/findings/ to be kept as a
# regression case once fixed.
#   tools/fuzz-pictures.sh [SECONDS] [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
. ./tools/build-env.sh
. ./tools/deadline.sh
corpus=""
on_end '[ -z "$corpus" ] || rm -rf "$corpus" "$corpus.log"'
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_FUZZ=ON >/dev/null
cmake --build "$build"
# Each decoder that reads a file from outside: the desktop's loading path
# (SDL and its helpers) and the browser's own decoder, built natively; the
# time is shared between them.
status=0
mkdir -p tests/fuzz/findings
for fuzzer in fuzz_pictures fuzz_web_pictures; do
  corpus=$(mktemp -d)
  cp tests/fuzz/seeds/* tests/fuzz/regressions/* "$corpus"/
  "$build/$fuzzer" -max_total_time="$((seconds / 2))" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix=tests/fuzz/findings/ "$corpus" >"$corpus.log" 2>&1 || status=$?
  echo "$fuzzer: $(grep -E "^stat::number_of_executed_units" "$corpus.log" || true)"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A tests/fuzz/findings)" ]; then
    tail -40 "$corpus.log"
    echo "the fuzzer $fuzzer found trouble: see tests/fuzz/findings/" >&2
    exit 1
  fi
  rm -rf "$corpus" "$corpus.log"
  corpus=""
done
rmdir tests/fuzz/findings
