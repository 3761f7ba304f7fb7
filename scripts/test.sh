#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The PostgreSQL tests run against a
# throwaway cluster on loopback started by pg_virtualenv, which speaks TLS with a certificate of the
# run's own making, as a stock Debian server speaks it with Debian's own. Prints the wall time and
# the CPU seconds (user + system, of every process it waited for) of the build and of the tests.
set -euo pipefail

# Inside pg_virtualenv (the second call of this script): TLS on with the run's certificate, in the
# server's own settings, whatever pg_createcluster chose on this machine (on with Debian's
# certificate where it exists and the server's user may read its key, off elsewhere); the tests
# that need the server otherwise make it so themselves. The restart has taken it on when it
# returns; a session that verifies the certificate shows it. Then the tests.
if [[ "${1:-}" == --tls ]]; then
  tls=$2
  shift 2
  pg_conftool "$PGVERSION" regress set ssl_cert_file "$tls/server.crt"
  pg_conftool "$PGVERSION" regress set ssl_key_file "$tls/server.key"
  pg_conftool "$PGVERSION" regress set ssl on
  pg_ctlcluster "$PGVERSION" regress restart
  cifrata=$(psql -X -A -t -d "sslmode=verify-full sslrootcert=$tls/server.crt" \
    -c "select ssl from pg_stat_ssl where pid = pg_backend_pid()") || true
  if [[ "$cifrata" != t ]]; then
    echo "il server di prova non parla TLS con il certificato del giro" >&2
    exit 1
  fi
  exec "$@"
fi

cd "$(dirname "$0")/.."
radice=$PWD
source scripts/porta-libera.sh
bash scripts/installa.sh scripts/pacchetti.txt scripts/pacchetti-test.txt
# CPU seconds of the processes finished so far (the second line of "times": user and system),
# into $cpu_s. "times" reports on the shell that runs it: called inside $(...) it would see only
# the subshell's children, none; so it runs in this shell, into a file.
tempi=$(mktemp)
tls=$(mktemp -d)
trap 'rm -f "$tempi"; rm -rf "$tls"' EXIT
cpu() {
  times > "$tempi"
  cpu_s=$(tail -1 "$tempi" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%.0f", t }')
}
inizio=$SECONDS
bash scripts/compila.sh
cpu
compilazione=$cpu_s
echo "compilazione: $((SECONDS - inizio)) s, CPU ${compilazione} s" >&2
inizio=$SECONDS
cd build
esito=0
# A suite spends much of its time waiting for the server, for its second processes and for the
# disk: twice as many suites as cores keep the cores busy.
paralleli=$((2 * ${REDDITI_JOBS:-$(nproc)}))
if command -v pg_virtualenv >/dev/null; then
  # The server's certificate, self-signed for localhost; its key the server's user's alone (the
  # tests run by root: "postgres").
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost -keyout "$tls/server.key" -out "$tls/server.crt" 2>/dev/null
  chmod 600 "$tls/server.key"
  [[ $(id -u) -ne 0 ]] || chown -R postgres:postgres "$tls"
  # Every suite runs on the same throwaway server, several of them restoring or copying a whole
  # archive in one transaction at the same time: the lock table is sized for that. The server is
  # dropped after the tests: it need not force its writes to the disk. Its files go to a temporary
  # folder even as root (-t), so no cluster of the system or of another run on the machine meets it.
  PGPORT=$(porta_libera) pg_virtualenv -t -o max_locks_per_transaction=256 -o fsync=off -o synchronous_commit=off \
    -o full_page_writes=off bash "$radice/scripts/test.sh" --tls "$tls" \
    ctest --output-on-failure --parallel "$paralleli" "$@" || esito=$?
elif [[ "${CI:-}" == "true" ]]; then
  echo "pg_virtualenv non disponibile: i test PostgreSQL non possono girare" >&2
  exit 1
else
  ctest --output-on-failure --parallel "$paralleli" -LE postgres "$@" || esito=$?
fi
cpu
echo "test: $((SECONDS - inizio)) s, CPU $((cpu_s - compilazione)) s" >&2
exit $esito
