#!/usr/bin/env bash
# Installs what is missing, builds and starts the program on the embedded archive.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installa.sh scripts/pacchetti.txt
bash scripts/compila.sh
exec build/src/app/redditi-sp "$@"
