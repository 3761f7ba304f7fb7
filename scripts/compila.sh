#!/usr/bin/env bash
# Configures (the first time) and builds into build/ (Ninja, ccache when present). With target
# names as arguments only those and what they need are built; without, everything. Ninja builds
# only what changed since the last build and re-runs CMake itself when a CMakeLists.txt changed.
# REDDITI_JOBS sets the number of parallel jobs (default: all cores).
#
# REDDITI_COMPILAZIONE=ci is the build from nothing that CI makes (.ci/run): no optimisation and
# no debug information, which the tests do not need, the sources of each target compiled in
# batches (unity build) and no compiler cache, which a fresh machine does not have. A file that
# cannot share its batch is compiled alone: the build is run again with it set apart. It compiles
# with clang when installed, which at -O0 takes about 40 % less processor time than g++.
set -euo pipefail
cd "$(dirname "$0")/.."
opzioni=()
if [[ "${REDDITI_COMPILAZIONE:-}" == ci ]]; then
  opzioni=(-DCMAKE_BUILD_TYPE=CI "-DCMAKE_CXX_FLAGS_CI=-O0 -DNDEBUG" -DREDDITI_CCACHE=OFF
           -DREDDITI_UNITA=ON)
  if command -v clang++ >/dev/null; then
    opzioni+=(-DCMAKE_CXX_COMPILER=clang++)
  fi
fi
if [[ ! -f build/build.ninja || -n "${CMAKE_BUILD_TYPE:-}" || ${#opzioni[@]} -gt 0 ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "${opzioni[@]}" >/dev/null
fi
obiettivi=()
for t in "$@"; do obiettivi+=(--target "$t"); done
if [[ "${REDDITI_COMPILAZIONE:-}" != ci ]]; then
  exec cmake --build build --parallel "${REDDITI_JOBS:-$(nproc)}" "${obiettivi[@]}"
fi

registro=build/compilazione.log
for giro in $(seq 1 12); do
  if cmake --build build --parallel "${REDDITI_JOBS:-$(nproc)}" "${obiettivi[@]}" -- -k 0 2>&1 | tee "$registro"; then
    exit 0
  fi
  # The sources named by an error of a batch that failed: set apart, they are compiled alone. A
  # batch whose errors name no source of its own is set apart whole.
  mapfile -t fuori < <(grep -oE '^[^ :]+\.cpp:[0-9]+:[0-9]+: error:' "$registro" | cut -d: -f1 | sort -u)
  nuovi=()
  while read -r oggetto; do
    lotto=build/${oggetto%.o}
    [[ -f "$lotto" ]] || continue
    mapfile -t sorgenti < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$lotto")
    trovati=()
    for s in "${sorgenti[@]}"; do
      for f in "${fuori[@]}"; do [[ "$s" == "$f" ]] && trovati+=("$s"); done
    done
    ((${#trovati[@]})) || trovati=("${sorgenti[@]}")
    nuovi+=("${trovati[@]#"$PWD/"}")
  done < <(sed -n 's/^FAILED: \(.*Unity\/unity_[A-Za-z0-9_]*_cxx\.cxx\.o\) *$/\1/p' "$registro")
  ((${#nuovi[@]})) || exit 1
  gia=$(sed -n 's/^REDDITI_FUORI_UNITA:STRING=//p' build/CMakeCache.txt)
  elenco=$(printf '%s\n' ${gia//;/ } "${nuovi[@]}" | sort -u | paste -sd';')
  echo "compilati da soli: ${nuovi[*]}" >&2
  cmake -S . -B build "-DREDDITI_FUORI_UNITA=$elenco" >/dev/null
done
exit 1
