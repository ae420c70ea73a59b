#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game in a window. Arguments go to pyxalo.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install.sh"
"$here/scripts/build.sh"
exec "${PYXALO_BUILD_DIR:-$here/build}/pyxalo" "$@"
