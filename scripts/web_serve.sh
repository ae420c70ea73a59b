#!/usr/bin/env bash
# Serves the browser build on this machine only: http://127.0.0.1:PORT/ (PORT 8080 unless given).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${PYXALO_WEB_BUILD:-$root/build-web}/site"
port="${1:-${PYXALO_WEB_PORT:-8080}}"

if [ ! -f "$site/index.html" ]; then
  echo "web_serve: no site in $site; run scripts/web_build.sh first" >&2
  exit 1
fi
echo "web_serve: http://127.0.0.1:$port/ (Ctrl-C stops)"
cd "$site"
exec python3 -m http.server --bind 127.0.0.1 "$port"
