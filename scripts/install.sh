#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need, and fetches Box2D's source
# package into build-deps/ (or $PYXALO_DEPS), which the build compiles in. Safe to run again: it
# installs only what is missing, and does nothing (quickly) when nothing is.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev  # dpkg-dev: apt-get source unpacks with dpkg-source
  libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-noto-cjk
  libbox2d-dev libsqlite3-dev libicu-dev nlohmann-json3-dev libfmt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  python3
)
# Optional extras for the fuzzers and the sanitised soak (clang's libFuzzer runtime).
if [ "${PYXALO_INSTALL_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-dev)
fi
# Optional extras for the Debian package and the checks of what it installs (CI).
if [ "${PYXALO_INSTALL_PACKAGING:-0}" = 1 ]; then
  packages+=(dpkg-dev desktop-file-utils appstream)
fi
# Optional extras for scripts/compare.sh: the peer game, its key presses, the probe's X library,
# screenshots.
if [ "${PYXALO_INSTALL_PEERS:-0}" = 1 ]; then
  packages+=(powermanga xdotool libxcb1-dev imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps=${PYXALO_DEPS:-$root/build-deps}
have_box2d_source() { [ -n "$(find "$deps" -maxdepth 1 -type d -name 'box2d-2.4*' 2>/dev/null | head -n1)" ]; }

if [ ${#missing[@]} -eq 0 ] && have_box2d_source; then
  echo "install: every package is present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run() { sudo "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  run() { sudo "$@"; }
elif [ ${#missing[@]} -eq 0 ]; then
  # Only the Box2D source is missing: apt-get source itself needs no privileges.
  run() {
    echo "install: cannot run '$*': not root and no sudo" >&2
    return 1
  }
else
  echo "install: these packages are missing and this user can neither install them nor use sudo:" >&2
  echo "  ${missing[*]}" >&2
  echo "install: ask an administrator to run: apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "install: installing ${missing[*]}"
  run apt-get update
  updated=1
  run apt-get install -y --no-install-recommends "${missing[@]}"
fi

# --- Box2D's source, from Debian's own source package ---------------------------------------------
# The build compiles it into the game without the clock reads Box2D 2.4 makes for its step profile
# (a quarter of a busy step); without this folder CMake falls back to the packaged library.
if ! have_box2d_source; then
  # apt-get source needs a deb-src entry for this machine's own release and mirror.
  apt_lists=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && apt_lists+=("$f")
  done
  if ! cat "${apt_lists[@]}" /dev/null | grep -qE '^(deb-src|Types:.*deb-src)'; then
    codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    mirror="$(cat "${apt_lists[@]}" /dev/null | grep -oE '^(URIs:|deb) +https?://[^ ]*/debian/?( |$)' |
      grep -oE 'https?://[^ ]*' | head -n1 || true)"
    mirror="${mirror:-http://deb.debian.org/debian}"
    echo "install: adding a deb-src entry for $codename ($mirror)"
    run tee /etc/apt/sources.list.d/pyxalo-src.sources >/dev/null <<EOF
Types: deb-src
URIs: $mirror
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    updated=0
  fi
  [ $updated = 1 ] || run apt-get update
  mkdir -p "$deps"
  echo "install: fetching Debian's box2d source into $deps"
  (cd "$deps" && apt-get source box2d)
  have_box2d_source || {
    echo "install: apt-get source box2d gave no box2d-2.4 folder in $deps" >&2
    exit 1
  }
fi
echo "install: done"
