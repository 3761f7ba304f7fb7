#!/usr/bin/env bash
# The next edition by one command, built and tested: tools/definizioni/nuovaedizione.py copies the
# sources into a scratch folder and moves them a year on there (this tree is not touched); the
# program is built in that copy and the tests whose behaviour the edition decides run on it: the
# start-up, the definitions loaded into an archive, the sections and the supply-file writer, the
# database suites on both backends. Prints the wall time of each step.
# Usage: scripts/prova-nuova-edizione.sh [folder]  (an empty or new folder, kept; without one a
# temporary folder, removed when the tests pass). REDDITI_JOBS as in scripts/compila.sh.
#        scripts/prova-nuova-edizione.sh --sul-posto  (this tree itself, for a throwaway clone)
#
# The copy is configured like this tree's build and compiles through ccache with paths relative to
# its sources: what the edition does not reach is served by the cache this tree's build filled, so
# only the sources that compose names with the year are compiled again.
#
# --sul-posto is for a clone that has just built and run its own tests and is then thrown away (CI,
# with no compiler cache): the moved copy is made aside and only the files whose bytes changed come
# back into this tree (the others keep their dates), so build/ compiles again just the sources that
# name the year, and their batches, and links; the tree stays in the next edition. It refuses a tree
# with changes not committed.
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
sulposto=0
if [[ "${1:-}" == --sul-posto ]]; then
  sulposto=1
  if [[ -n "$(git -C "$radice" status --porcelain --untracked-files=no 2>&1)" ]]; then
    echo "prova-nuova-edizione: --sul-posto cambia questo albero: serve un clone senza modifiche" >&2
    exit 2
  fi
  tieni=1
elif [[ $# -gt 0 ]]; then
  cartella=$(realpath -m "$1")
  tieni=1
else
  cartella=$(mktemp -d "${TMPDIR:-/tmp}/nuova-edizione.XXXXXX")
  tieni=0
fi
# the test binaries and the suites of the edition-dependent behaviour
obiettivi=(redditi-sp redditi-lint-maschere test_database test_sections test_telematic aiuto_locks aiuto_filestore
           aiuto_riferimento aiuto_impostazioni aiuto_vincoli aiuto_backup aiuto_copia aiuto_salvataggi
           aiuto_registro aiuto_generazione)
suite='^(avvio_offscreen|avvio_postgres|lint_maschere|database_(sqlite|postgres)(_[0-9]+)?|sections_(sqlite|postgres)(_[0-9]+)?|telematic_(sqlite|postgres)(_[0-9]+)?)$'

passo() { echo "prova-nuova-edizione: $1: $(( SECONDS - inizio )) s" >&2; }

inizio=$SECONDS
if [[ $sulposto -eq 1 ]]; then
  # the copy aside, and back into this tree only the files whose bytes changed
  python3 "$radice/tools/definizioni/nuovaedizione.py" --sul-posto
  cartella=$radice
else
  python3 "$radice/tools/definizioni/nuovaedizione.py" "$cartella" --programma
fi
passo "edizione preparata"

inizio=$SECONDS
if [[ $sulposto -eq 1 ]]; then
  # the same build folder and build type (REDDITI_COMPILAZIONE as for the tree's own build);
  # CMake reads the lists of sources and data again
  cmake -S "$radice" -B "$radice/build" >/dev/null
  if ! bash "$radice/scripts/compila.sh" "${obiettivi[@]}" > "$radice/build/nuova-edizione.log" 2>&1; then
    tail -30 "$radice/build/nuova-edizione.log" >&2
    echo "prova-nuova-edizione: compilazione non riuscita" >&2
    exit 1
  fi
else
# the reference data sets and the build type of this tree's build (the scratch folder has no
# shared/data beside it)
riferimento=$(sed -n 's/^REDDITI_REFERENCE_DIR:PATH=//p' "$radice/build/CMakeCache.txt" 2>/dev/null || true)
[[ -n "$riferimento" ]] || riferimento="$(dirname "$radice")/shared/data"
tipo=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$radice/build/CMakeCache.txt" 2>/dev/null || true)
cmake -S "$cartella" -B "$cartella/build" -G Ninja -DCMAKE_BUILD_TYPE="${tipo:-RelWithDebInfo}" \
      "-DREDDITI_REFERENCE_DIR=$riferimento" >/dev/null
if ! bash "$cartella/scripts/compila.sh" "${obiettivi[@]}" > "$cartella/compilazione.log" 2>&1; then
  tail -30 "$cartella/compilazione.log" >&2
  echo "prova-nuova-edizione: compilazione non riuscita, la copia resta in $cartella" >&2
  exit 1
fi
fi
passo "compilazione"

inizio=$SECONDS
cd "$cartella/build"
paralleli=$((2 * ${REDDITI_JOBS:-$(nproc)}))
esito=0
if command -v pg_virtualenv >/dev/null; then
  source "$radice/scripts/porta-libera.sh"
  PGPORT=$(porta_libera) pg_virtualenv -t -o max_locks_per_transaction=256 -o fsync=off -o synchronous_commit=off \
    -o full_page_writes=off ctest --output-on-failure --parallel "$paralleli" -R "$suite" || esito=$?
else
  echo "pg_virtualenv non disponibile: solo i test SQLite" >&2
  ctest --output-on-failure --parallel "$paralleli" -R "$suite" -LE postgres || esito=$?
fi
passo "test"
if [[ $sulposto -eq 1 ]]; then
  echo "prova-nuova-edizione: questo albero resta nell'edizione nuova" >&2
elif [[ $esito -ne 0 || $tieni -eq 1 ]]; then
  echo "prova-nuova-edizione: la copia resta in $cartella" >&2
else
  rm -rf "$cartella"
fi
exit $esito
