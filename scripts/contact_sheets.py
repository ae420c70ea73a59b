#!/usr/bin/env python3
"""Renders every screen of the game in each of its eleven languages, headless, and puts each screen's
eleven pictures on one contact sheet, so that a person can review a screen in all languages at once.

    python3 scripts/contact_sheets.py [--binary build/pyxalo] [--out build/contact-sheets] [--jobs 8]

scripts/contact_sheets.sh is the entry point: it installs ImageMagick when montage is missing and
builds the game first. Each picture comes from a scenario (see the README) run with --headless; the
sheets are <out>/<screen>.png, the single pictures <out>/shots/<screen>/<lang>.png.
Python 3 standard library only."""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Device language per game language, in the game's column order.
LANGUAGES = [("es", "es_ES", "Spanish"), ("en", "en_US", "English"), ("pt", "pt_BR", "Portuguese"),
             ("fr", "fr_FR", "French"), ("it", "it_IT", "Italian"), ("de", "de_DE", "German"),
             ("ja", "ja_JP", "Japanese"), ("id", "id_ID", "Indonesian"), ("ko", "ko_KR", "Korean"),
             ("zh", "zh", "Chinese"), ("ru", "ru_RU", "Russian")]

# A returning player with wide numbers: the coin total and the records near the 32-bit limit.
PLAYER = {"inicount": 1, "StadoMusic": 0, "StadoSonido": 0, "ShowCapsule": 1, "monedas": 2147483000,
          "Record": 2147483647, "Record2": 1234567, "Record3": 250}
EARNED = {"Principiante": 1, "Guerrero": 1, "Profesional": 1, "Leyenda": 1, "Asesino": 1, "logro": 5}
LABEL_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
NO_BONUS = {"call": "DailyBonus/diaBonifi/DestruirPanel"}  # the bonus offer would cover the menu


def gm(field):
    return "Manager control/GameManager/" + field


# screen: (scene, extra store values, steps before the screenshot)
SCREENS = {
    "menu": (0, {}, [{"frames": 2}, NO_BONUS, {"advance": 3.0}]),
    "shop": (0, {"monedas": 150}, [{"frames": 2}, NO_BONUS, {"advance": 2.6},
                                   {"call": "Menu/Menu/ComprarEsfera"}, {"advance": 0.3}]),
    "characters": (0, {}, [{"frames": 2}, NO_BONUS, {"advance": 0.5}, {"press": "Button Personajes"},
                           {"advance": 0.5}, {"call": "CharactersScreen/selectPlayer/Siguiente"},
                           {"call": "CharactersScreen/selectPlayer/Siguiente"}, {"advance": 0.5}]),
    # Four earned and the fifth on its way with the widest kill count: the longest texts of the screen.
    "achievements": (0, {"Principiante": 1, "Guerrero": 1, "Profesional": 1, "Leyenda": 1, "logro": 4,
                         "virusDth": 2147483647},
                     [{"frames": 2}, NO_BONUS, {"advance": 0.5}, {"press": "Button Logros"}, {"advance": 0.6}]),
    "daily_bonus": (0, {}, [{"frames": 2}, {"advance": 3.6}]),
    "countdown_level1": (1, EARNED, [{"advance": 0.8}]),
    "countdown_level2": (2, EARNED, [{"advance": 0.8}]),
    "countdown_level3": (3, EARNED, [{"advance": 0.8}]),
    "play": (1, EARNED, [{"advance": 6.0}, {"set": {"target": gm("virusMuertos"), "value": 99998}},
                         {"call": gm("DowPoint")}, {"advance": 0.6}]),
    # Paused during the countdown, with the level's title behind the card.
    "pause": (1, EARNED, [{"advance": 0.5}, {"press": "Boton Pausa"}, {"advance": 0.7}]),
    "game_over_record": (1, dict(EARNED, Record=1000, Record2=500, Record3=100),
                         [{"advance": 4.5}, {"set": {"target": gm("virusMuertos"), "value": 1234567}},
                          {"set": {"target": gm("timer"), "value": 1234560}}, {"call": gm("OverGame")},
                          {"advance": 2.0}]),
    # The third achievement: the longest names ("профессиональный", "Professionnel").
    "achievement_popup": (1, {"Principiante": 1, "Guerrero": 1, "logro": 2},
                          [{"advance": 4.5}, {"set": {"target": gm("virusMuertos"), "value": 249}},
                           {"call": gm("DowPoint")}, {"advance": 0.5}]),
}


def shoot(binary, work, out, screen, lang):
    code, device, _ = lang
    scene, store, steps = SCREENS[screen]
    picture = os.path.join(out, "shots", screen, code + ".png")
    scenario = {"scene": scene,
                "steps": [{"store": dict(PLAYER, **store)}, {"lang": device}] + steps + [{"screenshot": picture}]}
    path = os.path.join(work, "%s-%s.json" % (screen, code))
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scenario, f, ensure_ascii=False)
    data = tempfile.mkdtemp(dir=work)
    run = subprocess.run([binary, "--headless", "--scenario", path, "--data-dir", data, "--log-level", "warn"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0 or not os.path.exists(picture):
        raise RuntimeError("%s in %s: exit %d\n%s%s" % (screen, code, run.returncode, run.stdout, run.stderr))
    return picture


def sheet(out, screen):
    args = ["montage"]
    for code, _, name in LANGUAGES:
        args += ["-label", "%s  %s" % (code, name), os.path.join(out, "shots", screen, code + ".png")]
    target = os.path.join(out, screen + ".png")
    # ImageMagick's default face (Helvetica from Ghostscript's fonts) is often not installed; the
    # game's own font is.
    if os.path.exists(LABEL_FONT):
        args += ["-font", LABEL_FONT]
    args += ["-tile", "6x2", "-geometry", "+10+10", "-background", "#1b1d22", "-fill", "#e8f4ff",
             "-pointsize", "22", "-title", screen.replace("_", " "), "-depth", "8", target]
    subprocess.run(args, check=True)
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "pyxalo"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "contact-sheets"))
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("screens", nargs="*", help="only these screens (default: all): " + ", ".join(SCREENS))
    a = parser.parse_args()
    screens = a.screens or list(SCREENS)
    unknown = [s for s in screens if s not in SCREENS]
    if unknown:
        sys.exit("contact_sheets: no screen named " + ", ".join(unknown))
    if shutil.which("montage") is None:
        sys.exit("contact_sheets: montage (ImageMagick) is missing: run scripts/contact_sheets.sh")
    for s in screens:
        os.makedirs(os.path.join(a.out, "shots", s), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            jobs = [pool.submit(shoot, a.binary, work, a.out, s, lang) for s in screens for lang in LANGUAGES]
            for j in jobs:
                j.result()
    for s in screens:
        print(sheet(a.out, s))


if __name__ == "__main__":
    main()
