#!/usr/bin/env bash
# Builds the benchmarks optimised as a user's build is (RelWithDebInfo, -O2, the build that
# scripts/avvia.sh makes; in build-bench/, so build/ is left as it is) and runs them at their
# measuring sizes: on SQLite, then on PostgreSQL on a throwaway cluster of pg_virtualenv. Prints each
# benchmark's figures as it goes and at the end every goal with its figure, met or not. Exits 1 when
# a benchmark failed (its work gave a wrong result) or a goal was not met.
#
#   scripts/bench.sh [name ...]      e.g. scripts/bench.sh avvio stampamodelli  (default: all)
#
# REDDITI_JOBS sets the jobs of the build (default all cores). REDDITI_BENCH_CPU, a taskset core list
# (e.g. 6), pins every benchmark, and so both sides of its comparison alike, to those cores: on a
# shared machine the figures of two runs are then comparable.
set -euo pipefail
cd "$(dirname "$0")/.."
cartella=build-bench
tutti=(database definizioni avvio maschere ricalcolo catenaricalcolo telematico dichiarazionicomplete ripresaascii stampamodelli)

# The arguments of a benchmark on a backend, one run per line; none for a benchmark the backend lacks.
argomenti() {
  local nome=$1 backend=$2
  case $nome in
    avvio) [[ $backend == sqlite ]] && echo "" ;;
    database) echo "$backend 100000 transazione" ;;
    dichiarazionicomplete) echo "$backend 1000"; echo "$backend 10000" ;;
    *) echo "$backend" ;;
  esac
}

# Runs the benchmarks named on one backend, appending their goal lines to $riepilogo.
esegui() {
  local backend=$1
  shift
  local nome riga esito=0 uscita
  local pin=()
  [[ -n "${REDDITI_BENCH_CPU:-}" ]] && pin=(taskset -c "$REDDITI_BENCH_CPU")
  for nome in "$@"; do
    while IFS= read -r riga; do
      echo "=== bench_$nome $riga"
      uscita=$(mktemp)
      # shellcheck disable=SC2086
      if "${pin[@]}" "$cartella/bench/bench_$nome" $riga | tee "$uscita"; then
        sed -n "s|^obiettivo: |bench_$nome $riga: |p" "$uscita" >> "$riepilogo"
      else
        echo "bench_$nome $riga: FALLITO (risultato errato o passo non riuscito)" >> "$riepilogo"
        esito=1
      fi
      # the supply file's time per declaration at 10,000 against 1,000: linear growth. The figure
      # is the number before the unit ("file telematico (mediana di 5):   5.009 s"); a line of
      # another form gives "?", which fails the goal.
      if [[ $nome == dichiarazionicomplete ]]; then
        awk -v n="${riga##* }" '/^file telematico \(mediana/ {
               t = $0; sub(/^[^:]*: */, "", t)
               print n, (t ~ /^[0-9]+(\.[0-9]+)? s$/ ? t + 0 : "?") }' "$uscita" >> "$riepilogo.$backend.lineare"
      fi
      rm -f "$uscita"
    done < <(argomenti "$nome" "$backend")
  done
  if [[ -e "$riepilogo.$backend.lineare" ]]; then
    # two sizes, each with a time above zero, or the goal is not met
    awk -v b="$backend" '{ n[NR] = $1; t[NR] = $2 }
         END { letti = NR == 2
               for (i = 1; i <= NR; i++) if (t[i] == "?" || t[i] <= 0) letti = 0
               if (!letti) {
                 printf "bench_dichiarazionicomplete %s: crescita lineare, tempi del file telematico non letti (righe lette: %d): NON raggiunto\n", b, NR
                 exit
               }
               r = (t[2] / n[2]) / (t[1] / n[1])
               printf "bench_dichiarazionicomplete %s: crescita lineare, tempo per dichiarazione %d/%d %.3f (al più 1.25): %s\n",
                      b, n[2], n[1], r, r <= 1.25 ? "raggiunto" : "NON raggiunto" }' "$riepilogo.$backend.lineare" >> "$riepilogo"
    rm -f "$riepilogo.$backend.lineare"
  fi
  return $esito
}

# Inside pg_virtualenv (the second call of this script): the PostgreSQL runs.
if [[ "${1:-}" == --postgres ]]; then
  riepilogo=$2
  shift 2
  esegui postgres "$@"
  exit
fi

nomi=("$@")
((${#nomi[@]})) || nomi=("${tutti[@]}")
for nome in "${nomi[@]}"; do
  [[ " ${tutti[*]} " == *" $nome "* ]] || { echo "benchmark sconosciuto: $nome (noti: ${tutti[*]})" >&2; exit 2; }
done
if [[ ! -f $cartella/build.ninja ]]; then
  cmake -S . -B "$cartella" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
obiettivi=()
for nome in "${nomi[@]}"; do obiettivi+=(--target "bench_$nome"); done
cmake --build "$cartella" --parallel "${REDDITI_JOBS:-$(nproc)}" "${obiettivi[@]}"

riepilogo=$(mktemp)
trap 'rm -f "$riepilogo"' EXIT
esito=0
esegui sqlite "${nomi[@]}" || esito=1
postgres=()
for nome in "${nomi[@]}"; do [[ -n "$(argomenti "$nome" postgres)" ]] && postgres+=("$nome"); done
if ((${#postgres[@]})); then
  if command -v pg_virtualenv >/dev/null; then
    source scripts/porta-libera.sh
    PGPORT=$(porta_libera) pg_virtualenv -o max_locks_per_transaction=256 -t bash "$PWD/scripts/bench.sh" --postgres "$riepilogo" "${postgres[@]}" || esito=1
  else
    echo "bench: pg_virtualenv non disponibile, benchmark PostgreSQL non eseguiti" | tee -a "$riepilogo" >&2
    esito=1
  fi
fi
echo
echo "=== obiettivi (carico medio ora: $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$riepilogo"
grep -q "NON raggiunto\|FALLITO\|non eseguiti" "$riepilogo" && esito=1
exit $esito
