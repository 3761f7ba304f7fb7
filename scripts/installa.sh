#!/usr/bin/env bash
# Installs the Debian packages listed in the given files that are not installed yet.
set -euo pipefail
cd "$(dirname "$0")/.."
mancanti=()
for lista in "$@"; do
  while read -r pacchetto; do
    [[ -z "$pacchetto" || "$pacchetto" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pacchetto" 2>/dev/null | grep -q 'install ok installed' || mancanti+=("$pacchetto")
  done < "$lista"
done
if ((${#mancanti[@]})); then
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${mancanti[@]}"
fi
