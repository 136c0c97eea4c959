#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${ZM_BUILD_DIR:-build}
exec "$BUILD_DIR/zelmoran_app" "$@"
