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
bench frame_bench BM_DrawBusyFrame | awk '{printf "| busy frame, drawing, software renderer 540x960 into XRGB8888 (the format of an X11 window) | 2 ms | %.2f ms |\n", $2/1000}'
bench frame_bench BM_SignBusyFrame | awk '{printf "| busy frame, its calls hashed and compared with the last (what a window does before drawing) | - | %.3f ms |\n", $2/1000}'
# A sprite drawn at another size: the game's linear stretch beside SDL's own, which gives the same pixels.
for size in "256/256/110/110 the kill's ring, 256x256 shrunk to 110x110" "180/40/189/42 a text, 180x40 grown to 189x42"; do
  ours=$(bench pixel_bench "BM_StretchLinear/${size%% *}\$" | awk '{print $2}')
  sdl=$(bench pixel_bench "BM_StretchLinearSdl/${size%% *}\$" | awk '{print $2}')
  echo "| linear stretch, ${size#* }: ours / SDL's | - | ${ours} / ${sdl} us |"
done
# The window's two biggest pixel costs in play: the background enlarged, and sprites blended over it,
# with the window's pixels in the cache, pushed out of it, and after sleeping as a frame of play does.
# The asleep passes run a fixed count, which their names end with.
passes='(/iterations:[0-9]+)?$'
for cache in "0 in the cache" "1 out of the cache" "2 after a 16 ms sleep"; do
  bg=$(bench pixel_bench "BM_StretchBackground/cache:${cache%% *}$passes" | awk '{print $2}')
  plain=$(bench pixel_bench "BM_BlendSprites/cache:${cache%% *}/tinted:0$passes" | awk '{print $2}')
  tinted=$(bench pixel_bench "BM_BlendSprites/cache:${cache%% *}/tinted:1$passes" | awk '{print $2}')
  echo "| the background enlarged into a 540x960 window, ${cache#* } | - | ${bg} us |"
  echo "| twelve 64x64 sprites blended over it, ${cache#* }: plain / tinted | - | ${plain} / ${tinted} us |"
done
bench frame_bench BM_LoadScene | awk '{printf "| load %s | - | %.2f ms |\n", $1, $2}'
# The headless bot: whole matches in-process, game time over processor time.
"${pin[@]}" "$build/bench/bot_bench" --benchmark_format=csv 2>/dev/null |
  awk -F, 'NR==1 {for (i=1;i<=NF;i++) {gsub(/"/,"",$i); col[$i]=i}; next}
           {gsub(/"/,"",$1); split($1, a, "/");
            printf "| headless bot, level %s seed %s (%.0f s of play), in-process | 1000x real time | %.0fx (%.0f ms of processor) |\n",
                   a[2], a[3], $col["game_s"], $col["x_real_time"], $4}'
# The same from the command line, start-up and the store's first-start writes included.
for match in "1 1" "2 5" "3 2"; do
  set -- $match
  s=$(date +%s.%N)
  line=$("${pin[@]}" "$build/pyxalo" --headless --autoplay --level "$1" --seed "$2" --data-dir "$tmp/bot$1$2" 2>/dev/null)
  e=$(date +%s.%N)
  game=$(sed -n 's/.*"seconds":\([0-9.]*\).*/\1/p' <<<"$line")
  awk -v l="$1" -v sd="$2" -v g="$game" -v a="$s" -v b="$e" 'BEGIN {
    printf "| pyxalo --headless --autoplay --level %s --seed %s (%.0f s of play), wall time | 1000x real time | %.0fx (%.2f s) |\n", l, sd, g, g/(b-a), b-a }'
done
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
  # Processor use of the game's own process (not the X server): the idle menu and a running match.
  cat > "$tmp/cpu.sh" <<'INNER'
#!/usr/bin/env bash
# usage: cpu.sh binary seconds args...: the program's share of a core after a 5 s settle, and its RSS
bin=$1; secs=$2; shift 2
"$bin" "$@" >/dev/null 2>&1 &
pid=$!
sleep 5
t0=$(awk '{print $14+$15}' /proc/$pid/stat)
sleep "$secs"
t1=$(awk '{print $14+$15}' /proc/$pid/stat)
rss=$(awk '/VmRSS/{print $2}' /proc/$pid/status)
kill $pid 2>/dev/null; wait $pid 2>/dev/null
awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" -v s="$secs" -v r="$rss" 'BEGIN { printf "%.1f %d\n", 100*(b-a)/hz/s, r/1024 }'
INNER
  chmod +x "$tmp/cpu.sh"
  read -r c m < <(xvfb-run -a "$tmp/cpu.sh" "$build/pyxalo" 15 --data-dir "$tmp/d")
  echo "| processor, the idle menu in a window | 3 % of a core | ${c} % (${m} MB resident) |"
  read -r c m < <(xvfb-run -a "$tmp/cpu.sh" "$build/pyxalo" 15 --autoplay --data-dir "$tmp/d")
  echo "| processor, a running match in a window (the bot plays) | 20 % of a core | ${c} % (${m} MB resident) |"
fi

# Peak resident memory of a full headless match.
/usr/bin/time -f "%M" -o "$tmp/m" "$build/pyxalo" --headless --autoplay --level 3 --seed 1 --data-dir "$tmp/m3" >/dev/null 2>&1 || true
echo "| peak resident memory, a full match of level 3 (headless) | 40 MB | $(( $(cat "$tmp/m") / 1024 )) MB |"
