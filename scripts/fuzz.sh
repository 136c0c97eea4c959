#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (FUZZ_SECONDS, default 20) from its seed corpus in fuzz/corpus/<target>/,
# FUZZ_JOBS of them at once (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ZM_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
AT_ONCE=${FUZZ_JOBS:-4}
# Undefined behaviour ends a run as a failure, as a memory error does.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DZM_BUILD_FUZZ=ON -DZM_BUILD_TESTS=OFF -DZM_BUILD_BENCH=OFF
fi
targets=$(find fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target $targets

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Runs one target in a corpus folder of its own; its log is kept only when it fails.
fuzz_one() {
  local t=$1 work
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t"/. "$work"/ 2>/dev/null || true
  if "$BUILD_DIR/$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 "$work" >"$logs/$t.log" 2>&1; then
    rm -f "$logs/$t.log"
  else
    touch "$logs/$t.failed"
  fi
  rm -rf "$work"
}
running=0
for t in $targets; do
  if [ "$running" -ge "$AT_ONCE" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzzing $t for ${SECONDS_PER_TARGET}s"
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
status=0
for t in $targets; do
  if [ -f "$logs/$t.failed" ]; then
    echo "fuzz target $t failed:"; tail -50 "$logs/$t.log"; status=1
  fi
done
exit $status
