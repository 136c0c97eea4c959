#!/bin/sh
# The program's memory around the compose screen and the structure editor:
#   bash bench/memory/editor_memory.sh [BUILD_DIR] [CYCLES]
# runs zm_editor_memory compose and editor under xvfb-run with openbox.
build=${1:-build-rel}
cycles=${2:-20}
cd "$(dirname "$0")/../.."
run() {
    xvfb-run -a -s "-screen 0 1920x1080x24" sh -c "openbox >/dev/null 2>&1 & sleep 0.5; $build/zm_editor_memory $1 $cycles"
}
run compose
run editor
