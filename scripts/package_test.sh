#!/usr/bin/env bash
# Checks the Debian package as a user's machine would see it: makes it (scripts/package.sh) unless a
# .deb is given, unpacks it with dpkg -x into a fresh folder, validates its desktop entry and metainfo,
# and runs the unpacked program headless from another folder with a fresh data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$("$here/scripts/package.sh")}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/pkg" "$root/elsewhere" "$root/data"

depends=$(dpkg-deb -f "$deb" Depends)
echo "package_test: $(basename "$deb") depends on: $depends"
dpkg -x "$deb" "$root/pkg"
# Box2D is compiled in when built from its source (scripts/install.sh fetches it): a package only
# when the program links the shared library.
libs=(libsdl2-2.0-0 libsqlite3-0 libicu fonts-noto-cjk)
readelf -d "$root/pkg/usr/games/pyxalo" | grep -q 'NEEDED.*libbox2d' && libs+=(libbox2d2)
for lib in "${libs[@]}"; do
  case "$depends" in *"$lib"*) ;; *) echo "package_test: $lib is missing from Depends" >&2; exit 1 ;; esac
done
desktop-file-validate "$root"/pkg/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/pkg/usr/share/metainfo/*.metainfo.xml

game="$root/pkg/usr/games/pyxalo"
cd "$root/elsewhere"
"$game" --version
# Only the unpacked tree: no content folder from the environment, no source tree to fall back on.
line=$(env -u PYXALO_CONTENT_DIR "$game" --headless --autoplay --level 1 --seed 1 --max-seconds 30 \
  --data-dir "$root/data" 2>/dev/null | head -n 1)
echo "package_test: $line"
case "$line" in *'"level":1'*'"seed":1'*) ;; *) echo "package_test: the unpacked game did not play" >&2; exit 1 ;; esac
echo "package_test: ok"
