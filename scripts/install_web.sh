#!/usr/bin/env bash
# Installs what the browser build and its tests need, on top of scripts/install.sh's packages:
# Debian's emscripten and chromium, node and npm, brotli (the site's .br copies), Box2D built for
# WebAssembly from Debian's own source package, and playwright-core (the driver only, no browser
# download) in web/tests/node_modules.
# Safe to run again: each step is skipped when its result is already there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$(realpath -m "${PYXALO_WEB_DEPS:-$root/build-web-deps}")"
mkdir -p "$deps"
deps="$(cd "$deps" && pwd)"

if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  run() { sudo "$@"; }
else
  run() {
    echo "install_web: cannot run '$*': not root and no sudo" >&2
    exit 1
  }
fi
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

packages=(emscripten chromium nlohmann-json3-dev libfmt-dev cmake ninja-build dpkg-dev python3 gzip brotli)
# A node from another source (nodesource) already carries npm; Debian's nodejs needs its npm.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done

# apt-get source needs a deb-src line for this machine's own release and mirror.
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
src_list=/etc/apt/sources.list.d/pyxalo-web-src.sources
updated=0
apt_lists=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && apt_lists+=("$f")
done
if ! cat "${apt_lists[@]}" /dev/null | grep -qE '^(deb-src|Types:.*deb-src)'; then
  # The same mirror as the binary packages (the first Debian entry that is not the security one).
  mirror="$(cat "${apt_lists[@]}" /dev/null | grep -oE '^(URIs:|deb) +https?://[^ ]*/debian/?( |$)' |
    grep -oE 'https?://[^ ]*' | head -n1 || true)"
  mirror="${mirror:-http://deb.debian.org/debian}"
  echo "install_web: adding a deb-src entry for $codename ($mirror)"
  run tee "$src_list" >/dev/null <<EOF
Types: deb-src
URIs: $mirror
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  run apt-get update
  updated=1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install_web: installing ${missing[*]}"
  [ $updated = 1 ] || run apt-get update
  # No recommends: chromium's would pull in a desktop's worth of extras.
  run apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Emscripten's optimiser runs on node and finds its modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# --- Box2D 2.4 for WebAssembly, from Debian's source package -------------------------------------
box2d_prefix="$deps/box2d-wasm"
if [ ! -f "$box2d_prefix/lib/libbox2d.a" ]; then
  src="$(find "$deps" -maxdepth 1 -type d -name 'box2d-2.4*' | head -n1)"
  if [ -z "$src" ]; then
    echo "install_web: fetching Debian's box2d source into $deps"
    (cd "$deps" && apt-get source box2d)
    src="$(find "$deps" -maxdepth 1 -type d -name 'box2d-2.4*' | head -n1)"
  fi
  [ -n "$src" ] || {
    echo "install_web: apt-get source box2d gave no box2d-2.4 folder in $deps" >&2
    exit 1
  }
  echo "install_web: building Box2D for WebAssembly from $src"
  emcmake cmake -S "$src" -B "$deps/box2d-wasm-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$box2d_prefix" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF
  cmake --build "$deps/box2d-wasm-build"
  cmake --install "$deps/box2d-wasm-build"
fi

# --- playwright-core: the browser driver only; the browser is Debian's chromium -------------------
tests="$root/web/tests"
if [ ! -d "$tests/node_modules/playwright-core" ]; then
  echo "install_web: installing playwright-core into $tests/node_modules"
  (cd "$tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi

echo "install_web: done (Box2D for WebAssembly in $box2d_prefix)"
