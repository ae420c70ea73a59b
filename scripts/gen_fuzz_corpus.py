#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs from the game's content, so they follow it (scripts/fuzz.sh runs it
before fuzzing; nothing of it is checked in):

    python3 scripts/gen_fuzz_corpus.py [--out DIR]   # DIR/content/ and DIR/scenario/; DIR defaults to build-fuzz/corpus

content/: every scene and template file as it stands, each top-level object of each scene alone in a
scene, each template alone in a template file, the loader tests' small fixtures and two tiny seeds.
scenario/: a few scenarios that between them use every kind of step. The output depends only on the
files read, in sorted order, so running it twice gives the same bytes."""
import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache files beside the scripts
import generated  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "content")

# Small seeds the mutator grows quickly from: a scene with a component whose fields are all missing,
# and a template with a UI child.
TINY = {
    "small_scene.json": {"objects": [{"name": "A", "position": [0, 0], "components": [{"type": "SpriteRenderer"}]}]},
    "small_templates.json": {"templates": {"T": {"name": "T", "children": [{"name": "C", "rect": [0, 0, 10, 10]}]}}},
}

SCENARIOS = {
    "file_scene.json": {"scene": "scenes/gallery.json", "steps": [{"frames": 2}, {"screenshot": "/tmp/never-written.png"}]},
    "level1_touch.json": {"scene": 1, "steps": [
        {"store": {"ShowCapsule": 3, "SlecPlayer": 2, "StadoSonido": 1}}, {"advance": 3.5}, {"touch": [270, 800]},
        {"drag": [330, 800]}, {"frames": 30}, {"release": True}, {"inspect_tag": "virus"}, {"pause": True},
        {"pause": False}, {"frames": 5}]},
    "level2_call_set.json": {"comment": "fields and operations by name", "scene": 2, "steps": [
        {"frames": 1}, {"set": {"target": "Manager control/GameManager/virusMuertos", "value": 5}},
        {"call": "Manager control/GameManager/IniciarJuego"}, {"inspect_component": "GameManager"},
        {"clock": "2024-06-03T12:00:00"}, {"lang": "ja_JP"}, {"load": "menu"}, {"frames": 2}]},
    "level3_store.json": {"scene": 3, "steps": [
        {"store": {"ShowCapsule": 7, "StadoSonido": 0, "OldTime": "Monday:June:2024"}}, {"advance": 4},
        {"inspect": "Player"}, {"load": 1}, {"frames": 3}]},
    "menu.json": {"scene": 0, "steps": [
        {"store": {"inicount": 0, "monedas": 9999}}, {"frames": 2}, {"press": "Button Sonido"}, {"frames": 1},
        {"press": "Capsula 2"}, {"inspect": "ShowCapsule"}, {"time": True}, {"key": "back"}, {"frames": 1}]},
}


def compact(data):
    return json.dumps(data, ensure_ascii=False, separators=(",", ":"))


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def json_files(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".json"))


def main():
    parser = argparse.ArgumentParser(description="Writes the fuzzers' seed inputs from content/.")
    parser.add_argument("--out", default=os.path.join(ROOT, "build-fuzz", "corpus"))
    out = parser.parse_args().out
    content_out = os.path.join(out, "content")
    scenario_out = os.path.join(out, "scenario")
    outputs = {}

    def put(folder, name, text):
        outputs[os.path.join(folder, name)] = text

    for name in json_files(os.path.join(CONTENT, "scenes")):
        text = read(os.path.join(CONTENT, "scenes", name))
        stem = name[:-len(".json")]
        put(content_out, name, text)
        for i, obj in enumerate(json.loads(text)["objects"], 1):
            put(content_out, "%s_object%d.json" % (stem, i), compact({"objects": [obj]}))
    for name in json_files(os.path.join(CONTENT, "templates")):
        text = read(os.path.join(CONTENT, "templates", name))
        put(content_out, "templates_" + name, text)
        for key, tpl in json.loads(text)["templates"].items():
            put(content_out, "template_%s.json" % key, compact({"templates": {key: tpl}}))
    for name in json_files(FIXTURES):
        if name != "config.json":
            put(content_out, "fixture_" + name, read(os.path.join(FIXTURES, name)))
    for name, data in TINY.items():
        put(content_out, name, compact(data))
    for name, data in SCENARIOS.items():
        put(scenario_out, name, json.dumps(data, ensure_ascii=False) + "\n")
    generated.finish(outputs, "gen_fuzz_corpus", owned_dirs=(content_out, scenario_out), check=False)
    print("fuzz corpus: %d content seeds, %d scenarios" % (len(outputs) - len(SCENARIOS), len(SCENARIOS)))


if __name__ == "__main__":
    main()
