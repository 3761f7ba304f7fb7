#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache when present). REDDITI_JOBS sets the number of
# parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build --parallel "${REDDITI_JOBS:-$(nproc)}"
