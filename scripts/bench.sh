#!/usr/bin/env bash
# Builds and runs the benchmarks and the whole-program measurements, and prints one table.
# Runs on one core (taskset) where it can. Needs xvfb-run for the window figures.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PYXALO_BUILD_DIR:-$here/build}
"$here/scripts/build.sh" >/dev/null
pin=()
command -v taskset >/dev/null 2>&1 && pin=(taskset -c 0)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

bench() {  # name filter -> mean time of the first matching benchmark line, in its unit
  "${pin[@]}" "$build/bench/$1" --benchmark_filter="$2" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR>1 && $1 !~ /^"?name/ {gsub(/"/,"",$1); printf "%s %.3f %s\n", $1, $3, $5}'
}

echo "| what | target | measured |"
echo "|---|---|---|"
bench frame_bench BM_SimulateBusyFrame | awk '{printf "| busy frame, simulation (30 enemies, 100 bullets, pick-ups, particles) | 0.1 ms | %.3f ms |\n", $2/1000}'
bench frame_bench BM_DrawBusyFrame | awk '{printf "| busy frame, drawing, software renderer 540x960 | 2 ms | %.2f ms |\n", $2/1000}'
bench frame_bench BM_LoadScene | awk '{printf "| load %s | - | %.2f ms |\n", $1, $2}'
bench store_bench 'Read' | head -2 | awk '{printf "| store: %s | well under 1 us | %.0f ns |\n", $1, $2}'
"${pin[@]}" "$build/bench/store_bench" --benchmark_filter='Write' --benchmark_min_time=1 2>/dev/null | grep -E "^BM_StoreWrite" |
  sed -E 's/^(BM_[A-Za-z]+).*mean_us=([0-9.]+[a-z]*).*p50_us=([0-9.]+[a-z]*).*p99_us=([0-9.]+[a-z]*).*/| store: \1, committed | p99 under 200 us | mean \2 us, p50 \3 us, p99 \4 us |/'

# The menu's first drawn frame, from the program's own log (a warm asset cache: the second start).
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a "$build/pyxalo" --frames 1 --data-dir "$tmp/d" 2>/dev/null >/dev/null || true
  best=""
  for _ in 1 2 3 4 5; do
    ms=$(xvfb-run -a "$build/pyxalo" --frames 1 --data-dir "$tmp/d" 2>&1 | sed -n 's/.*first frame drawn \([0-9.]*\) ms.*/\1/p')
    best=$(printf '%s\n%s\n' "$best" "$ms" | grep . | sort -n | head -1)
  done
  echo "| menu's first frame on screen after start (window, warm cache, best of 5) | 100 ms | ${best} ms |"
  # Processor use: the idle menu and a running match, 20 s each, in a window.
  for mode in menu match; do
    args=(--frames 1200 --data-dir "$tmp/d")
    [ "$mode" = match ] && args+=(--autoplay)
    /usr/bin/time -f "%U %S %e %M" -o "$tmp/t" xvfb-run -a "$build/pyxalo" "${args[@]}" >/dev/null 2>&1 || true
    read -r u s e m < "$tmp/t"
    awk -v u="$u" -v s="$s" -v e="$e" -v m="$m" -v mode="$mode" 'BEGIN {
      t = mode == "menu" ? "3 %" : "20 %";
      printf "| processor, %s in a window (incl. xvfb-run start-up) | %s of a core | %.1f %% (%d MB) |\n", mode, t, 100*(u+s)/e, m/1024 }'
  done
fi

# Peak resident memory of a full headless match.
/usr/bin/time -f "%M" -o "$tmp/m" "$build/pyxalo" --headless --autoplay --level 3 --seed 1 --data-dir "$tmp/m3" >/dev/null 2>&1 || true
echo "| peak resident memory, a full match of level 3 (headless) | 40 MB | $(( $(cat "$tmp/m") / 1024 )) MB |"
