#!/usr/bin/env bash
# The browser tests: Debian's chromium driven by playwright-core in a phone context, against the site
# that scripts/web_build.sh made (served on 127.0.0.1 by the tests themselves). Screenshots of the menu,
# a match, the game-over panel, the Japanese achievements and the screens with the longest texts go to
# BUILD/screenshots/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export PYXALO_WEB_BUILD="$(realpath -m "${PYXALO_WEB_BUILD:-$root/build-web}")"

if [ ! -f "$PYXALO_WEB_BUILD/site/pyxalo.wasm" ]; then
  echo "web_test: no site in $PYXALO_WEB_BUILD/site; run scripts/web_build.sh first" >&2
  exit 1
fi
if [ ! -d "$root/web/tests/node_modules/playwright-core" ]; then
  echo "web_test: playwright-core is missing; run scripts/install_web.sh first" >&2
  exit 1
fi
command -v chromium >/dev/null 2>&1 || {
  echo "web_test: no chromium on PATH; run scripts/install_web.sh first" >&2
  exit 1
}

cd "$root/web/tests"
exec node --test --test-concurrency=1 "$@" *.test.mjs
