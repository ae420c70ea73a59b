#!/usr/bin/env bash
# Prints the web build's figures as JSON, measured in headless chromium here: the .wasm's gzip size,
# when the menu is first on screen after the page starts loading, and the script and drawing time of
# a level's frames at 2x (scripts/web_build.sh first).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export PYXALO_WEB_BUILD="$(realpath -m "${PYXALO_WEB_BUILD:-$root/build-web}")"
cd "$root/web/tests"
exec node figures.mjs
