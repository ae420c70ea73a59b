#!/usr/bin/env bash
# The sanitised soak: builds the game with AddressSanitizer and UndefinedBehaviorSanitizer
# (LeakSanitizer comes with ASan on Linux) and lets the bot play many matches of all three levels in
# one process, through the game's own controls. Fails on any sanitizer report, on a match that did not
# end, and when resident memory grew by 2 MB or more from the tenth match on.
#   PYXALO_SOAK_MATCHES     matches (default 60; CI runs 12)
#   PYXALO_SOAK_SECONDS     game seconds after which the bot stops dodging (default 20)
#   PYXALO_SOAK_SEED        seed (default 1)
#   PYXALO_SOAK_BUILD_DIR   build folder (default build-asan/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PYXALO_SOAK_BUILD_DIR:-$here/build-asan}
matches=${PYXALO_SOAK_MATCHES:-60}
seconds=${PYXALO_SOAK_SECONDS:-20}
seed=${PYXALO_SOAK_SEED:-1}

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYXALO_SANITIZE=ON \
    -DPYXALO_BUILD_TESTS=OFF -DPYXALO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target pyxalo

work=$(mktemp -d /tmp/pyxalo-soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
# ASan holds freed memory back (its quarantine, 256 MB by default) to catch late uses; a resident size
# that grows until the quarantine is full says nothing about the game, so it is kept at 16 MB, which
# still spans several scene loads.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export PYXALO_CONTENT_DIR="$here/content"
start=$(date +%s)
set +e
"$build/pyxalo" --headless --autoplay --soak "$matches" --max-seconds "$seconds" --seed "$seed" \
  --log-level warn --data-dir "$work/data" >"$work/out.jsonl" 2>"$work/err.log"
code=$?
set -e
cat "$work/out.jsonl"
echo "soak: $matches matches in $(( $(date +%s) - start )) s, exit code $code"
if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' "$work/err.log"; then
  echo "soak: sanitizer report:" >&2
  grep -E -A30 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err.log" | head -n 60 >&2
  exit 1
fi
if [ "$code" != 0 ]; then
  echo "soak: FAILED (a match did not end, or memory was not flat; see the lines above)" >&2
  tail -n 20 "$work/err.log" >&2
  exit 1
fi
echo "soak: no sanitizer report; resident memory flat from match 10 on"
