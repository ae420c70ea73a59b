#!/usr/bin/env bash
# Builds the browser version into a static site: BUILD/site/ (index.html, pyxalo.js, pyxalo.wasm,
# pyxalo.data with the content, the web app manifest and icons, the service worker sw.js, and .gz and
# .br copies beside the large files). BUILD is $PYXALO_WEB_BUILD, else build-web/ in the checkout.
# Needs scripts/install_web.sh once.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${PYXALO_WEB_BUILD:-$root/build-web}")"
deps="$(realpath -m "${PYXALO_WEB_DEPS:-$root/build-web-deps}")"

if ! command -v emcmake >/dev/null 2>&1 || [ ! -f "$deps/box2d-wasm/lib/libbox2d.a" ]; then
  echo "web_build: emscripten or Box2D for WebAssembly is missing; run scripts/install_web.sh first" >&2
  exit 1
fi

# Emscripten's optimiser runs on node and finds its modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# A build folder configured from another checkout cannot be reused: start it again.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_HOME_DIRECTORY:INTERNAL=$root/web\$" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
emcmake cmake -S "$root/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PYXALO_WEB_BUILD_TYPE:-Release}" \
  -DPYXALO_WEB_DEPS="$deps" >/dev/null
cmake --build "$build"

site="$build/site"
echo "web_build: site in $site (bytes as built, gzip, brotli)"
(cd "$site" && find . -type f ! -name '*.gz' ! -name '*.br' | sort | while read -r f; do
  gz=-; br=-
  [ -f "$f.gz" ] && gz=$(stat -c %s "$f.gz")
  [ -f "$f.br" ] && br=$(stat -c %s "$f.br")
  printf '  %-28s %9d %9s %9s\n' "${f#./}" "$(stat -c %s "$f")" "$gz" "$br"
done)
