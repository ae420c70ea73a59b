#!/usr/bin/env bash
# The robustness checks for CI, a few minutes in all: a short sanitised soak (12 matches) and each
# fuzzer for 30 s.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
PYXALO_SOAK_MATCHES=${PYXALO_SOAK_MATCHES:-12} PYXALO_SOAK_SECONDS=${PYXALO_SOAK_SECONDS:-15} "$here/scripts/soak.sh"
PYXALO_FUZZ_SECONDS=${PYXALO_FUZZ_SECONDS:-30} "$here/scripts/fuzz.sh"
echo "ci_extra: done in $(( $(date +%s) - start )) s"
