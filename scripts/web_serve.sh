#!/usr/bin/env bash
# Serves the browser build on this machine only: http://127.0.0.1:PORT/ (PORT 8080 unless given), with
# the pre-compressed copies and the headers any web server should send (web/serve.py).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${PYXALO_WEB_BUILD:-$root/build-web}/site"
port="${1:-${PYXALO_WEB_PORT:-8080}}"

if [ ! -f "$site/index.html" ]; then
  echo "web_serve: no site in $site; run scripts/web_build.sh first" >&2
  exit 1
fi
echo "web_serve: Ctrl-C stops"
exec python3 "$root/web/serve.py" "$site" --port "$port"
