#!/usr/bin/env bash
# Installs what is missing, builds the program (only it and the libraries it links, and only what
# changed since the last build) and starts it on the embedded archive.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installa.sh scripts/pacchetti.txt
bash scripts/compila.sh redditi-sp
exec build/src/programma/redditi-sp "$@"
