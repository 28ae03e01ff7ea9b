#!/usr/bin/env bash
# Configures and builds the project into build/ (shared by run.sh and test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VEK_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEK_DEBUG_INFO="${VEK_DEBUG_INFO:-full}" -DVEK_WARNINGS_AS_ERRORS="${VEK_WARNINGS_AS_ERRORS:-OFF}"
fi
cmake --build "$build_dir" -j "$(nproc)"
