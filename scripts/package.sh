#!/usr/bin/env bash
# Makes the Debian package: a Release build for the prefix /usr in build-deb/ (or $PYXALO_DEB_BUILD_DIR),
# then cpack -G DEB, whose dependencies dpkg-shlibdeps (dpkg-dev) computes. Prints the package's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PYXALO_DEB_BUILD_DIR:-$here/build-deb}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "package: dpkg-shlibdeps is missing (PYXALO_INSTALL_PACKAGING=1 scripts/install.sh installs dpkg-dev)" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DPYXALO_BUILD_TESTS=OFF -DPYXALO_BUILD_BENCH=OFF -DPYXALO_WERROR=ON >&2
fi
cmake --build "$build" --parallel "$(nproc)" >&2
rm -f "$build"/pyxalo_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/pyxalo_*.deb
