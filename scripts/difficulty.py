#!/usr/bin/env python3
"""Plays seeds of every level headless with the novice and the expert bot and prints the difficulty
and economy table (Markdown).

    scripts/difficulty.py [--seeds 80] [--jobs 8] [--max-seconds 600] [--hours-a-day 1] [--pyxalo build/pyxalo]

Per level and profile: the median and the shortest match length in seconds of game time (from "GO!"
to the fatal contact; the bot gives up at --max-seconds), the median kills, the coins per match and per hour of play.
A match's time of play is its length plus the countdown (3.8 s) and the game-over count-up, about what
a player spends between taps on "play again".

The economy projection follows a novice who plays --hours-a-day hours a day, claims the daily bonus
(10 to 99 coins, 54.5 on average) once a day at the start and saves every coin: how many hours of play
until they can buy the cheapest capsule (200), and until they have bought the whole shop in price
order, the dearest (1000) last (3420 coins). The 350 coins of the first start are left out: they
buy the first capsule at once. The coin rate is the novice's over all three levels.
"""
import argparse
import concurrent.futures
import json
import math
import os
import statistics
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COUNTDOWN = 3.8
COUNT_UP = 30.0        # points a second on the game-over panel
PANEL = 2.0            # seconds on the panel after the count-up, to tap "play again"
BONUS = 54.5
PRICES = [200, 350, 420, 600, 850, 1000]


def play(pyxalo, profile, level, seed, max_seconds):
    with tempfile.TemporaryDirectory(prefix="pyxalo-difficulty-") as data:
        out = subprocess.run([pyxalo, "--headless", f"--autoplay={profile}", "--level", str(level),
                              "--seed", str(seed), "--max-seconds", str(max_seconds), "--data-dir", data,
                              "--log-level", "off"],
                             check=True, capture_output=True, text=True).stdout
    line = json.loads(out.strip().splitlines()[-1])
    if "error" in line:
        raise SystemExit(f"{profile} level {level} seed {seed}: {line['error']}")
    return line


def hours_to(coins, rate_per_hour, hours_a_day):
    """Hours of play until the savings reach `coins`, with one bonus at the start of each day."""
    if rate_per_hour <= 0:
        days = math.ceil(coins / BONUS)
        return (days - 1) * hours_a_day if days > 0 else 0.0
    t, saved = 0.0, 0.0
    while True:
        saved += BONUS  # the day's bonus
        need = coins - saved
        if need <= rate_per_hour * hours_a_day:
            return t + max(need, 0.0) / rate_per_hour
        saved += rate_per_hour * hours_a_day
        t += hours_a_day


def fmt_hours(h):
    return f"{h * 60:.0f} min" if h < 1 else f"{h:.1f} h"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    # Over 20 seeds a median moves by a third whenever the bots' noise shifts (it hashes object
    # handles, so a new decoration in a level shifts it): enough to swap two levels' order.
    ap.add_argument("--seeds", type=int, default=80)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--max-seconds", type=float, default=600)
    ap.add_argument("--hours-a-day", type=float, default=1.0)
    ap.add_argument("--pyxalo", default=os.path.join(ROOT, "build", "pyxalo"))
    a = ap.parse_args()

    runs = [(p, lv, s) for p in ("novice", "expert") for lv in (1, 2, 3) for s in range(1, a.seeds + 1)]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        lines = list(pool.map(lambda r: play(a.pyxalo, *r, a.max_seconds), runs))
    results = {}
    for (p, lv, _), line in zip(runs, lines):
        results.setdefault((p, lv), []).append(line)

    print(f"| bot | level | median match (s) | shortest (s) | median kills | coins per match | coins per hour of play |")
    print("|---|---|---|---|---|---|---|")
    rates = {}
    for (p, lv), ls in results.items():
        secs = [l["seconds"] for l in ls]
        kills = [l["kills"] for l in ls]
        coins = [l["coins"] for l in ls]
        played = sum(l["seconds"] + COUNTDOWN + l["score"] / COUNT_UP + PANEL for l in ls)
        rate = sum(coins) / played * 3600
        rates[(p, lv)] = (sum(coins), played)
        capped = sum(1 for l in ls if l["seconds"] >= a.max_seconds - 0.5)
        note = f" ({capped} of {len(ls)} reached {a.max_seconds:.0f} s)" if capped else ""
        print(f"| {p} | {lv} | {statistics.median(secs):.1f}{note} | {min(secs):.1f} | {statistics.median(kills):.0f} | "
              f"{statistics.mean(coins):.1f} | {rate:.0f} |")
    coins = sum(c for (p, _), (c, _) in rates.items() if p == "novice")
    played = sum(t for (p, _), (_, t) in rates.items() if p == "novice")
    rate = coins / played * 3600 if played else 0
    print()
    print(f"Novice economy, {a.hours_a_day:g} h of play a day with the daily bonus, {rate:.0f} coins an hour "
          f"of play:")
    print(f"- the cheapest capsule ({PRICES[0]} coins): {fmt_hours(hours_to(PRICES[0], rate, a.hours_a_day))}")
    print(f"- the dearest alone ({PRICES[-1]} coins): {fmt_hours(hours_to(PRICES[-1], rate, a.hours_a_day))}")
    print(f"- the whole shop, the dearest last ({sum(PRICES)} coins): "
          f"{fmt_hours(hours_to(sum(PRICES), rate, a.hours_a_day))}")


if __name__ == "__main__":
    main()
