#!/usr/bin/env bash
# Two builds of the game playing at the same time, for telling a change to play's processor time
# from this machine's run-to-run spread (a tenth or more between runs of one build taken apart).
#
#   scripts/ab_play.sh [--rounds N] [--seed S] BEFORE AFTER
#
# BEFORE and AFTER are pyxalo programs. Each round starts both in a window with the bot playing
# (`--autoplay --seed S`, a fresh data folder each, warmed by a first start), each under an Xvfb of
# its own, so that neither takes the other's focus; the two servers swap between rounds. Every frame
# advances the game by 1/60 s (`--frame-dt`), so both play the same frames. It prints each
# program's processor time over seconds 8 to 20 (user and system, every thread, as % of a core)
# and AFTER / BEFORE, the same with each one's X server added (work a change moves into the server
# is not work saved), then the medians of both.
set -euo pipefail
rounds=8
seed=5
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift ;;
    --seed) seed=$2; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "ab_play: unknown argument $1 (see --help)" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
[ $# -eq 2 ] || { echo "ab_play: give the two programs (see --help)" >&2; exit 2; }
[ "$rounds" -ge 1 ] 2>/dev/null || { echo "ab_play: --rounds takes a positive number" >&2; exit 2; }
before=$(realpath "$1")
after=$(realpath "$2")
for p in "$before" "$after"; do [ -x "$p" ] || { echo "ab_play: $p is not a program" >&2; exit 1; }; done
command -v Xvfb >/dev/null || { echo "ab_play: Xvfb is missing" >&2; exit 1; }

tmp=$(mktemp -d)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

display() {  # N: starts an X server on a number it picks; echoes ":number"
  exec 3>"$tmp/display$1"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  servers+=($!)
  exec 3>&-
  for _ in $(seq 50); do [ -s "$tmp/display$1" ] && break; sleep 0.1; done
  [ -s "$tmp/display$1" ] || { echo "ab_play: Xvfb did not start" >&2; exit 1; }
}
display 1
display 2
x1=:$(head -1 "$tmp/display1")
x2=:$(head -1 "$tmp/display2")
unset SDL_AUDIODRIVER

dt=0.0166667
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
over() { awk -v a="$2" -v b="$1" 'BEGIN { print (a > 0 ? b / a : 0) }'; }  # B A: B / A, 0 when A is 0
hz=$(getconf CLK_TCK)
ratios=()
totals=()
for r in $(seq "$rounds"); do
  # The X servers' time too: work a change moves into the server is not work saved.
  if [ $((r % 2)) = 1 ]; then xa=$x1 xb=$x2 sa=${servers[0]} sb=${servers[1]}; else xa=$x2 xb=$x1 sa=${servers[1]} sb=${servers[0]}; fi
  da=$(mktemp -d "$tmp/a.XXXX") db=$(mktemp -d "$tmp/b.XXXX")
  # From the folder each program lives in, where it finds its content.
  (cd "$(dirname "$before")" && DISPLAY=$xa timeout -s INT 3 "$before" --data-dir "$da" >/dev/null 2>&1) || true
  (cd "$(dirname "$after")" && DISPLAY=$xb timeout -s INT 3 "$after" --data-dir "$db" >/dev/null 2>&1) || true
  (cd "$(dirname "$before")" && exec env DISPLAY="$xa" "$before" --autoplay --seed "$seed" --frame-dt "$dt" --data-dir "$da" >/dev/null 2>&1) &
  pa=$!
  (cd "$(dirname "$after")" && exec env DISPLAY="$xb" "$after" --autoplay --seed "$seed" --frame-dt "$dt" --data-dir "$db" >/dev/null 2>&1) &
  pb=$!
  sleep 8
  a0=$(ticks $pa) b0=$(ticks $pb) sa0=$(ticks $sa) sb0=$(ticks $sb)
  sleep 12
  a1=$(ticks $pa) b1=$(ticks $pb) sa1=$(ticks $sa) sb1=$(ticks $sb)
  # TERM: a program started in the background of a script ignores INT.
  kill -TERM $pa $pb 2>/dev/null || true
  wait $pa $pb 2>/dev/null || true
  ratio=$(over $((b1 - b0)) $((a1 - a0)))
  total=$(over $((b1 - b0 + sb1 - sb0)) $((a1 - a0 + sa1 - sa0)))
  ratios+=("$ratio")
  totals+=("$total")
  awk -v r="$r" -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v xa=$((sa1 - sa0)) -v xb=$((sb1 - sb0)) -v hz="$hz" -v q="$ratio" -v t="$total" \
    'BEGIN { printf "round %d: before %.1f %%, after %.1f %%, after / before %.3f; their X servers %.1f %% and %.1f %%, with them %.3f\n", r, 100 * a / hz / 12, 100 * b / hz / 12, q, 100 * xa / hz / 12, 100 * xb / hz / 12, t }'
done
median() {  # label: the median of the numbers on standard input
  sort -g | awk -v l="$1" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %s: %.3f (%d rounds, %.3f to %.3f)\n", l, m, NR, v[1], v[NR] }'
}
printf '%s\n' "${ratios[@]}" | median "after / before"
printf '%s\n' "${totals[@]}" | median "after / before, X servers included"
