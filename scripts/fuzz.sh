#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time; fails on any crash, hang,
# leak or sanitizer report. The inputs kept in fuzz/regressions/ run first.
#   PYXALO_FUZZ_SECONDS   seconds per target (default 60)
#   PYXALO_FUZZ_JOBS      parallel fuzzing processes per target (default 1)
#   PYXALO_FUZZ_BUILD_DIR build folder (default build-fuzz/)
#   PYXALO_FUZZ_WORK      where the grown corpora and any crashing inputs go (default a temporary folder)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PYXALO_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${PYXALO_FUZZ_SECONDS:-60}
jobs=${PYXALO_FUZZ_JOBS:-1}

if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  PYXALO_INSTALL_FUZZ=1 "$here/scripts/install.sh"
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPYXALO_FUZZ=ON -DPYXALO_BUILD_TESTS=OFF -DPYXALO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target content_fuzz scenario_fuzz

work=${PYXALO_FUZZ_WORK:-$(mktemp -d /tmp/pyxalo-fuzz.XXXXXX)}
mkdir -p "$work"
# The seeds are made from the content as it is now, so they never lag behind it.
python3 "$here/scripts/gen_fuzz_corpus.py" --out "$build/corpus"
export PYXALO_CONTENT_DIR="$here/content"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for kind in content scenario; do
  bin="$build/fuzz/${kind}_fuzz"
  regressions=("$here/fuzz/regressions/$kind"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "fuzz: $kind: ${#regressions[@]} regression inputs"
    "$bin" -runs=1 "${regressions[@]}" >"$work/$kind-regressions.log" 2>&1 || {
      echo "fuzz: $kind: a regression input fails again:" >&2
      tail -n 40 "$work/$kind-regressions.log" >&2
      status=1
      continue
    }
  fi
  mkdir -p "$work/$kind-corpus" "$work/$kind-artifacts"
  echo "fuzz: $kind: fuzzing for $seconds s"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -dict="$here/fuzz/$kind.dict" -artifact_prefix="$work/$kind-artifacts/")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
  if "$bin" "${args[@]}" "$work/$kind-corpus" "$build/corpus/$kind" >"$work/$kind.log" 2>&1; then
    runs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$work/$kind.log" | awk '{s+=$2} END {print s+0}')
    [ "$runs" = 0 ] && runs=$(grep -Eo '^#[0-9]+' "$work/$kind.log" | tail -n 1 | tr -d '#')
    echo "fuzz: $kind: no crash in $seconds s ($runs inputs run)"
  else
    echo "fuzz: $kind: FAILED; the input is in $work/$kind-artifacts/" >&2
    grep -E 'ERROR|SUMMARY|runtime error|what\(\)|==[0-9]+==' "$work/$kind.log" | head -n 20 >&2
    status=1
  fi
done
[ -z "${PYXALO_FUZZ_WORK:-}" ] && [ "$status" = 0 ] && rm -rf "$work"
exit "$status"
