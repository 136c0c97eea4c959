#!/usr/bin/env bash
# Installs what is missing, checks that the folders of app/ include each other
# only downwards (docs/layers.txt), builds, and runs every test: a short fuzzing run
# over the readers of outside input, the whole ctest suite, then the whole
# suite once more built with the address and undefined-behaviour sanitizers
# (GCC, Debug) in a build folder of its own. Prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ZM_BUILD_DIR:-build}
SANITIZE_DIR=${ZM_SANITIZE_BUILD_DIR:-build-asan}
JOBS=$(nproc)
started=$SECONDS

# Runs a stage and tells how long it took, also when it fails.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "=== $name"
  "$@" || status=$?
  echo "=== $name: $((SECONDS - start)) s$([ $status -eq 0 ] || echo ", failed")"
  return $status
}

run_tests() {
  (cd "$1" && ctest --output-on-failure --parallel "$JOBS" --timeout 300)
}

build_sanitized() {
  if [ ! -f "$SANITIZE_DIR/build.ninja" ]; then
    cmake -S . -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
      -DZM_SANITIZE=ON -DZM_BUILD_BENCH=OFF
  fi
  cmake --build "$SANITIZE_DIR" --parallel "$JOBS"
}

stage "set-up" bash scripts/setup.sh
stage "layering" python3 scripts/check_layers.py
stage "build" bash scripts/build.sh
stage "fuzzing" bash scripts/fuzz.sh
stage "tests" run_tests "$BUILD_DIR"
stage "sanitizer build" build_sanitized
# The first memory error or undefined behaviour ends its test as failed.
# Leak checking is off: Qt keeps per-process caches (fonts, styles, the
# platform plug-in) to the end, and screens still open when a test ends keep
# their suspended coroutine frames, so every widget test would report leaks.
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  stage "sanitizer tests" run_tests "$SANITIZE_DIR"
echo "=== all stages: $((SECONDS - started)) s"
