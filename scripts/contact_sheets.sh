#!/usr/bin/env bash
# Contact sheets: every screen of the game in its eleven languages, one sheet per screen, for review.
# Installs ImageMagick (montage) when it is missing, builds the game, then runs
# scripts/contact_sheets.py; arguments go to it (--out DIR, --jobs N, screen names).
# The sheets land in build/contact-sheets/<screen>.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v montage >/dev/null 2>&1; then
  echo "contact_sheets: installing imagemagick (for montage)"
  if [ "$(id -u)" -eq 0 ]; then
    run() { "$@"; }
  elif command -v sudo >/dev/null 2>&1; then
    run() { sudo "$@"; }
  else
    echo "contact_sheets: montage is missing; ask an administrator to run: apt-get install imagemagick" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  run apt-get update
  run apt-get install -y --no-install-recommends imagemagick
fi

"$here/scripts/build.sh" >/dev/null
exec python3 "$here/scripts/contact_sheets.py" --binary "${PYXALO_BUILD_DIR:-$here/build}/pyxalo" "$@"
