#!/usr/bin/env bash
# Configures (the first time) and builds into build/ (Ninja, ccache when present). With target
# names as arguments only those and what they need are built; without, everything. Ninja builds
# only what changed since the last build and re-runs CMake itself when a CMakeLists.txt changed.
# REDDITI_JOBS sets the number of parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/build.ninja || -n "${CMAKE_BUILD_TYPE:-}" ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
obiettivi=()
for t in "$@"; do obiettivi+=(--target "$t"); done
cmake --build build --parallel "${REDDITI_JOBS:-$(nproc)}" "${obiettivi[@]}"
