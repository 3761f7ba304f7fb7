#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The PostgreSQL tests run against a
# throwaway cluster on loopback started by pg_virtualenv.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installa.sh scripts/pacchetti.txt scripts/pacchetti-test.txt
bash scripts/compila.sh
cd build
if command -v pg_virtualenv >/dev/null; then
  # Every suite runs on the same throwaway server, several of them restoring or copying a whole
  # archive in one transaction at the same time: the lock table is sized for that.
  pg_virtualenv -o max_locks_per_transaction=256 -t ctest --output-on-failure --parallel "$(nproc)" "$@"
elif [[ "${CI:-}" == "true" ]]; then
  echo "pg_virtualenv non disponibile: i test PostgreSQL non possono girare" >&2
  exit 1
else
  ctest --output-on-failure --parallel "$(nproc)" -LE postgres "$@"
fi
