#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Safe to run again: it
# installs only what is missing, and does nothing (quickly) when nothing is.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-noto-cjk
  libbox2d-dev libsqlite3-dev libicu-dev nlohmann-json3-dev libfmt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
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

if [ ${#missing[@]} -eq 0 ]; then
  echo "install: every package is present"
  exit 0
fi

echo "install: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run() { sudo "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  run() { sudo "$@"; }
else
  echo "install: these packages are missing and this user can neither install them nor use sudo:" >&2
  echo "  ${missing[*]}" >&2
  echo "install: ask an administrator to run: apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
run apt-get update
run apt-get install -y --no-install-recommends "${missing[@]}"
echo "install: done"
