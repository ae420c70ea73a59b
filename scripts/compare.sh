#!/usr/bin/env bash
# Pyxalo and powermanga side by side under one Xvfb, in interleaved rounds; prints the medians and
# their ratios as a table.
#
#   scripts/compare.sh [--with-peers] [--rounds N] [--shots DIR] [--keep DIR]
#
# --with-peers installs powermanga and xdotool first (Debian packages). --shots DIR keeps a
# screenshot of each program at the end of its menu and play runs; --keep DIR keeps the raw figures
# and logs. Each round runs, in an order that alternates between rounds:
#   Pyxalo on a fresh data folder (its very first start: cold asset cache), then both programs idle
#   in their menus for 16 s, then both playing for 20 s (Pyxalo: its bot in the window; powermanga:
#   its game started from the menu with fire and a direction held down by xdotool).
# Times are from exec: the window mapped (MapNotify from the X server), the first frame presented
# (Pyxalo's own "first frame drawn" log line, as it reaches the pipe). Processor time is the whole
# process's (user and system, every thread), read from /proc; in play the X server's over the same
# seconds is read too, since what a program has the server do is work as well.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PYXALO_BUILD_DIR:-$here/build}
rounds=3
peers=0
shots=""
keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --with-peers) peers=1 ;;
    --rounds) rounds=$2; shift ;;
    --shots) shots=$2; shift ;;
    --keep) keep=$2; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
[ "$rounds" -ge 1 ] 2>/dev/null || { echo "compare: --rounds takes a positive number" >&2; exit 2; }

if [ "$peers" = 1 ]; then
  PYXALO_INSTALL_PEERS=1 "$here/scripts/install.sh"
fi
peer=/usr/games/powermanga
for need in Xvfb xdotool cc "$peer"; do
  if ! command -v "$need" >/dev/null 2>&1; then
    echo "compare: $need is missing; scripts/compare.sh --with-peers installs it" >&2
    exit 1
  fi
done
[ -x "$build/pyxalo" ] || "$here/scripts/build.sh" >/dev/null

probe=$build/launch_probe
src=$here/scripts/compare/launch_probe.c
if [ ! -x "$probe" ] || [ "$src" -nt "$probe" ]; then
  cc -O2 -Wall -o "$probe" "$src" -lxcb
fi

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$tmp"/. "$keep"/; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# One X server for every run, on a display number it picks itself.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "compare: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$tmp/display")
# Neither program is given a sound device (this machine has none), so neither mixes sound; SDL's
# dummy driver would not do: Pyxalo takes it for no device, SDL 1.2 mixes into it.
unset SDL_AUDIODRIVER

results=$tmp/results
: >"$results"
warm=$tmp/warm-data
shot() {  # name: the window's picture, when asked for
  [ -n "$shots" ] || return 0
  mkdir -p "$shots"
  import -window root "$shots/$1.png" 2>/dev/null || true
}

# run NAME LOGNAME PROBE-ARGS... -- PROGRAM...: one probe run; appends "NAME key value" lines.
run() {
  local name=$1 log=$2
  shift 2
  "$probe" --log "$tmp/$log.log" "$@" | sed "s/^/$name /" >>"$results"
}

ours_first() {
  local d
  d=$(mktemp -d "$tmp/first.XXXX")
  run ours-first ours-first --marker "first frame drawn" --end 4 -- "$build/pyxalo" --data-dir "$d"
}

ours_menu() {
  [ -d "$warm" ] || { mkdir -p "$warm"; "$build/pyxalo" --data-dir "$warm" --frames 2 >/dev/null 2>&1 || true; }
  ( sleep 15.5; shot "pyxalo-menu" ) &
  local s=$!
  run ours-menu ours-menu --marker "first frame drawn" --sample 6 --sample 16 --end 16.2 -- \
    "$build/pyxalo" --data-dir "$warm"
  wait "$s"
}

ours_play() {
  ( sleep 27.5; shot "pyxalo-play" ) &
  local s=$!
  run ours-play ours-play --server "$xvfb_pid" --sample 8 --sample 28 --end 28.2 -- "$build/pyxalo" --autoplay --data-dir "$warm"
  wait "$s"
}

peer_env() { HOME=$tmp/peer-home; mkdir -p "$HOME"; }

peer_menu() {
  ( peer_env; ( sleep 15.5; shot "powermanga-menu" ) &
    run peer-menu peer-menu --sample 6 --sample 16 --end 16.2 -- "$peer" --window; wait )
}

peer_play() {
  (
    peer_env
    (
      # Past the title and into a game, then fire held and the ship swept left and right.
      sleep 4; xdotool mousemove 320 200 key Return; sleep 1; xdotool key Return; sleep 1
      xdotool keydown space
      for _ in $(seq 11); do
        xdotool keydown Left; sleep 1; xdotool keyup Left
        xdotool keydown Right; sleep 1; xdotool keyup Right
      done
      xdotool keyup space
    ) &
    ( sleep 27.5; shot "powermanga-play" ) &
    run peer-play peer-play --server "$xvfb_pid" --sample 8 --sample 28 --end 28.2 -- "$peer" --window
    wait
  )
}

for r in $(seq "$rounds"); do
  echo "compare: round $r of $rounds" >&2
  ours_first
  if [ $((r % 2)) = 1 ]; then
    ours_menu; peer_menu; ours_play; peer_play
  else
    peer_menu; ours_menu; peer_play; ours_play
  fi
done

# The medians, and ours over powermanga's.
awk -v rounds="$rounds" '
function median(name,   n, i, j, t, a) {
  n = split(vals[name], a, " ")
  if (n == 0 || vals[name] == "") return -1
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function add(name, v) { vals[name] = vals[name] (vals[name] == "" ? "" : " ") v }
{
  who = $1
  if ($2 == "mapped_ms" && $3 >= 0) add(who ":mapped", $3)
  if ($2 == "marker_ms" && $3 >= 0) add(who ":marker", $3)
  if ($2 == "sample") { cpu[who, $3] = $4; rss[who, $3] = $5; hwm[who, $3] = $6; xs[who, $3] = $7 }
  if ($2 == "mapped_ms") {
    # The last line of a run: its samples are complete.
    if (who ~ /menu/) {
      add(who ":cpu6", cpu[who, 6]); add(who ":idle", 100 * (cpu[who, 16] - cpu[who, 6]) / 10)
      add(who ":rss", rss[who, 16] / 1024); add(who ":hwm", hwm[who, 16] / 1024)
    }
    if (who ~ /play/) {
      add(who ":play", 100 * (cpu[who, 28] - cpu[who, 8]) / 20)
      add(who ":xplay", 100 * (xs[who, 28] - xs[who, 8]) / 20)
      add(who ":both", 100 * (cpu[who, 28] - cpu[who, 8] + xs[who, 28] - xs[who, 8]) / 20)
      add(who ":rss", rss[who, 28] / 1024); add(who ":hwm", hwm[who, 28] / 1024)
    }
  }
}
function row(what, a, b, fmt, target,   ra) {
  ra = (b > 0) ? sprintf("%.2f", a / b) : "-"
  printf "| %s | " fmt " | " fmt " | %s | %s |\n", what, a, b, ra, target
}
END {
  printf "| figure (median of %d interleaved rounds) | Pyxalo | powermanga | ratio | target |\n", rounds
  print "|---|---|---|---|---|"
  row("window mapped after exec (ms)", median("ours-menu:mapped"), median("peer-menu:mapped"), "%.0f", "ratio <= 1.0")
  printf "| first frame presented after exec, warm cache / very first start (ms) | %.0f / %.0f | - | | 100 / 150 ms |\n", \
    median("ours-menu:marker"), median("ours-first:marker")
  row("processor in the first 6 s (s)", median("ours-menu:cpu6"), median("peer-menu:cpu6"), "%.2f", "ratio <= 2.0")
  row("processor, idle menu, seconds 6-16 (% of a core)", median("ours-menu:idle"), median("peer-menu:idle"), "%.1f", "-")
  row("resident memory idle in the menu, VmRSS (MB)", median("ours-menu:rss"), median("peer-menu:rss"), "%.1f", "ratio <= 1.0")
  row("peak resident memory by second 16, VmHWM (MB)", median("ours-menu:hwm"), median("peer-menu:hwm"), "%.1f", "-")
  row("processor playing, 20 s (% of a core)", median("ours-play:play"), median("peer-play:play"), "%.1f", "ratio <= 1.0")
  row("the X server meanwhile (% of a core)", median("ours-play:xplay"), median("peer-play:xplay"), "%.1f", "-")
  row("the two together (% of a core)", median("ours-play:both"), median("peer-play:both"), "%.1f", "-")
  row("resident memory playing, VmRSS (MB)", median("ours-play:rss"), median("peer-play:rss"), "%.1f", "ratio <= 1.0")
  row("peak resident memory playing, VmHWM (MB)", median("ours-play:hwm"), median("peer-play:hwm"), "%.1f", "-")
}' "$results"
