#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short fuzzing run
# over the readers of outside input, then the whole ctest suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/fuzz.sh
BUILD_DIR=${ZM_BUILD_DIR:-build}
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
