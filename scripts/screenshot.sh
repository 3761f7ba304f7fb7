#!/usr/bin/env bash
# Renders the main windows offscreen into PNG files (default folder: screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installa.sh scripts/pacchetti.txt
bash scripts/compila.sh redditi-screenshot
QT_QPA_PLATFORM=offscreen build/tools/redditi-screenshot "${1:-screenshots}"
