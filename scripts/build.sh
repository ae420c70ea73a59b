#!/usr/bin/env bash
# Configures and builds into build/ (or $PYXALO_BUILD_DIR), warnings as errors. Extra arguments go to
# cmake.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PYXALO_BUILD_DIR:-$here/build}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYXALO_WERROR=ON "$@"
elif [ $# -gt 0 ] || ! grep -q '^PYXALO_WERROR:' "$build/CMakeCache.txt"; then
  # A build folder made before the option existed gets it too.
  cmake -S "$here" -B "$build" -DPYXALO_WERROR=ON "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
