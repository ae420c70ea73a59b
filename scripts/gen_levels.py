#!/usr/bin/env python3
"""Writes the three level scenes and the object templates they share.

    python3 scripts/gen_levels.py            # rewrites content/scenes/level1..3.json and content/templates/*.json
    python3 scripts/gen_levels.py --check    # only compares them (CI), exit 1 when one differs

The levels are built from one layout so that they stay alike where they must (the match manager, the
capsule, the controls, the panels) and differ where they should (background, colours, which enemies
come and how fast). Standard library only; the JSON files are what the game reads.

World and screen: the camera shows 20 world units of height (orthographic size 10) and 11.25 of width;
the UI canvas is 1080 x 1920 reference pixels, y down, 96 pixels per world unit. The camera follows the
capsule along x, so everything that must stay in view (floor, ceiling, spawn points, waypoints, effect
anchors) hangs from the camera; the background tiles stay put in the world so that movement reads.
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files beside the scripts
import generated  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Capsule row and view geometry, in world units.
PLAYER_Y = -7.0
CAMERA_Z = -10.0      # children of the camera use local z = 10 to sit on the playfield (z = 0)
VIEW_HALF_W = 5.625
FLOOR_Y = -9.25       # camera-local
FLOOR_TOP = PLAYER_Y - 0.25  # top of the floor's collider, camera-local
FLOOR_REACH = 2.8     # height of the floor's collider
FLOOR_WIDTH = 400.0
CEILING_Y = 10.45     # camera-local: just above the top of the view
# Camera-local rows of spawn points, alternating, in view near the top: every virus is seen where it
# appears, with the whole height of the screen to judge its path (the late game's danger still grows
# with the speeds), and a slow one is a target for a while.
SPAWN_Y = (7.6, 7.0)
PX_PER_UNIT = 96.0
BG_TILES = 20         # background tiles either side of the start: a long run still has ground under it

# ---------------------------------------------------------------- localised labels
# Column order of the translator: es, en, pt, fr, it, de, ja, id, ko, zh, ru.
LANG_FIELDS = ["Españols", "Ingless", "Portugues", "Frances", "Italiano", "Aleman",
               "Japones", "Indonesio", "Koreano", "Chino", "Ruso"]
LABELS = {
    "game_over": ["FIN DEL JUEGO", "GAME OVER", "FIM DE JOGO", "PARTIE TERMINÉE", "FINE PARTITA",
                  "SPIEL VORBEI", "ゲームオーバー", "PERMAINAN SELESAI", "게임 오버", "遊戲結束", "ИГРА ОКОНЧЕНА"],
    "pause": ["PAUSA", "PAUSE", "PAUSA", "PAUSE", "PAUSA", "PAUSE", "ポーズ", "JEDA", "일시 정지", "暫停", "ПАУЗА"],
    "level": ["NIVEL", "LEVEL", "NÍVEL", "NIVEAU", "LIVELLO", "LEVEL", "レベル", "LEVEL", "레벨", "關卡", "УРОВЕНЬ"],
    "play_again": ["JUGAR OTRA VEZ", "PLAY AGAIN", "JOGAR DE NOVO", "REJOUER", "GIOCA ANCORA", "NOCHMAL",
                   "もう一度", "MAIN LAGI", "다시 하기", "再玩一次", "ЕЩЁ РАЗ"],
    "continue": ["CONTINUAR", "CONTINUE", "CONTINUAR", "CONTINUER", "CONTINUA", "WEITER", "つづける",
                 "LANJUTKAN", "계속", "繼續", "ПРОДОЛЖИТЬ"],
    "end_match": ["TERMINAR PARTIDA", "END MATCH", "ENCERRAR PARTIDA", "FINIR LA PARTIE", "TERMINA PARTITA",
                  "SPIEL BEENDEN", "試合終了", "AKHIRI", "경기 종료", "結束比賽", "ЗАВЕРШИТЬ"],
    "menu": ["MENÚ", "MENU", "MENU", "MENU", "MENU", "MENÜ", "メニュー", "MENU", "메뉴", "選單", "МЕНЮ"],
    "new_record": ["¡NUEVO RÉCORD!", "NEW RECORD!", "NOVO RECORDE!", "NOUVEAU RECORD !", "NUOVO RECORD!",
                   "NEUER REKORD!", "新記録！", "REKOR BARU!", "신기록!", "新紀錄！", "НОВЫЙ РЕКОРД!"],
    "achievement": ["¡LOGRO!", "ACHIEVEMENT!", "CONQUISTA!", "SUCCÈS !", "OBIETTIVO!", "ERFOLG!", "実績解除！",
                    "PENCAPAIAN!", "업적 달성!", "成就！", "ДОСТИЖЕНИЕ!"],
    "score": ["PUNTOS", "SCORE", "PONTOS", "SCORE", "PUNTI", "PUNKTE", "スコア", "SKOR", "점수", "分數", "ОЧКИ"],
}


def translator(key, suffix=""):
    c = {"type": "TraductorMulty"}
    for field, text in zip(LANG_FIELDS, LABELS[key]):
        c[field] = text + suffix
    return c


# ---------------------------------------------------------------- object helpers
def obj(name, components=(), children=(), tag=None, position=None, active=True, scale=None, rotation=None,
        rect=None, comment=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if rect is not None:
        o["rect"] = list(rect)
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def sprite(name, order=0, size=None, color=None, flipX=False):
    c = comp("SpriteRenderer", sprite=name, order=order)
    if size is not None:
        c["size"] = list(size)
    if color is not None:
        c["color"] = color
    if flipX:
        c["flipX"] = True
    return c


def body(kind="dynamic"):
    return comp("Rigidbody2D", bodyType=kind, gravityScale=0)


def circle(radius, offset=None):
    c = comp("CircleCollider2D", radius=radius)
    if offset is not None:
        c["offset"] = list(offset)
    return c


def box(size, offset=None):
    c = comp("BoxCollider2D", size=list(size))
    if offset is not None:
        c["offset"] = list(offset)
    return c


def audio(clip=None, loop=False, volume=1.0):
    c = comp("AudioSource", loop=loop, volume=volume)
    if clip:
        c["clip"] = clip
    return c


def burst(color, count=18, speed=(1.5, 4.5), life=0.6, size=(0.28, 0.0), order=12, sprite_name="particle_dot",
          gravity=0.0):
    return comp("ParticleSystem", sprite=sprite_name, playOnAwake=False, loop=False, duration=0.1, rate=0,
                burst=count, lifetime=life, speedMin=speed[0], speedMax=speed[1], spreadDeg=360,
                sizeStart=size[0], sizeEnd=size[1], colorStart=color, colorEnd=color[:7] + "00",
                gravity=gravity, order=order, maxParticles=max(32, count + 8))


def image(sprite_name=None, color=None, raycast=True, aspect=False, fill=None):
    c = {"type": "Image"}
    if sprite_name:
        c["sprite"] = sprite_name
    if color is not None:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    if fill is not None:
        c["fillAmount"] = fill
    return c


def text(t, size, color="#ffffff", align="center", outline=True, fit=None, overflow="wrap"):
    """A UI text; with `fit` (the smallest size) the size gives way until the text fits its box.
    Numbers take overflow="shrink": they stay on one line."""
    c = comp("Text", text=t, fontSize=size, color=color, align=align)
    if fit:
        c["bestFit"] = True
        c["minSize"] = fit
    if overflow != "wrap":
        c["overflow"] = overflow
    if outline:
        c["outline"] = True
        c["outlineColor"] = "#041018"
    return c


def fitted(size):
    """The smallest size of a label or a name: the longest language gives way this far."""
    return round(size * 0.6)


def counter(size, color="#ffffff", align="center", outline=True):
    """A count the match fills in: one line, down to 40 % of its size for the widest 32-bit value."""
    return text("0", size, color, align, outline, fit=round(size * 0.4), overflow="shrink")


def clip(length, tracks, loop=False):
    return {"length": length, "loop": loop, "tracks": tracks}


def track(prop, keys, target=""):
    return {"target": target, "property": prop, "keys": [list(k) for k in keys]}


def animation(c, auto=False, unscaled=False):
    a = comp("Animation", clip=c)
    if auto:
        a["playAutomatically"] = True
    if unscaled:
        a["unscaledTime"] = True
    return a


def bind(obj_name, component, op):
    return {"object": obj_name, "component": component, "op": op}


def button(name, rect, sprite_name, ops, label=None, label_color="#0b3b35", label_size=52, children=(),
           focus_first=False, pause_key=False):
    """focus_first: where a gamepad's or the arrow keys' focus goes first in its panel; pause_key: the
    pause key (P, a gamepad's Start) presses it."""
    kids = list(children)
    if label is not None:
        kids.append(obj(name + " Texto", [text("", label_size, label_color, outline=False, fit=fitted(label_size)),
                                          translator(label)],
                        rect=[0, 0, rect[2] - 40, rect[3] - 20]))
    extra = {}
    if focus_first:
        extra["defaultFocus"] = True
    if pause_key:
        extra["pauseKey"] = True
    return obj(name, [image(sprite_name), comp("Button", onClick=ops, **extra)], kids, rect=rect)


# ---------------------------------------------------------------- templates
BULLETS = {
    # template: (object name, sprite, collider radius, speed, lifetime, drawn size)
    "BalaCap1": ("Bala Capsula 1", "bullet1", 0.26, 13.0, 1.45, [0.27, 0.6]),
    "BalaCap2": ("Bala Capsula 2", "bullet2", 0.28, 14.0, 1.4, [0.34, 0.68]),
    "BalaCap3": ("Bala Capsula 3", "bullet3", 0.28, 15.0, 1.35, [0.34, 0.68]),
    "BalaCap4": ("Bala Capsula 4", "bullet4", 0.28, 15.0, 1.4, [0.42, 0.42]),
    "BalaCap5": ("Bala Capsula 5", "bullet5", 0.28, 16.0, 1.3, [0.4, 0.4]),
    "BalaSpada": ("Bala Espada", "bullet_spada", 0.3, 17.0, 1.25, [0.31, 0.8]),
    "BalaSfera": ("Bala Esfera", "bullet_sfera", 0.32, 18.0, 1.2, [0.5, 0.5]),
}
# Bullets wait far below the playfield until the pool launches them.
PARKED = [0, -60, 0]


def bullet_templates():
    out = {}
    for key, (name, spr, radius, speed, life, size) in BULLETS.items():
        out[key] = obj(name, [
            body(), circle(radius), sprite(spr, order=8, size=size),
            comp("bala", velocity=speed, balaLifeTime=life),
        ], tag="bala", position=PARKED)
    out["Boomba"] = obj("Boomba", [
        body(), circle(0.45), sprite("bomb", order=9, size=[0.9, 0.9]), audio("explosion"),
        comp("boom", ouptAudio="Boomba", sonidoExplo="explosion", velocity=7.5, onda="Onda"),
    ], tag="bomba", comment="The bomb of the atomic pick-up: flies up, bursts on a virus or the ceiling.")
    # The shock wave hurts what it touches (tag "bala"); the collider is full size from the start, the
    # picture grows into it.
    out["Onda"] = obj("Onda", [
        body("kinematic"), circle(3.0), sprite("shockwave", order=11, size=[1, 1]),
        comp("delayDestroy", lifeTime=0.7),
        animation(clip(0.7, [
            track("scale", [[0, 0.6], [0.35, 5.0], [0.7, 6.4]]),
            track("alpha", [[0, 1.0], [0.4, 0.85], [0.7, 0.0]]),
        ]), auto=True),
    ], tag="bala")
    return out


PICKUPS = {
    # template: (object name, tag, sprite, drawn size)
    "MonedaPowerUp": ("Moneda", "powerUp", "pickup_coin", [0.62, 0.62]),
    "EscudoPowerUp": ("Escudo Recogible", "Escudo", "pickup_shield", [0.72, 0.72]),
    "MaxPowerUp": ("Max Power", "Maxpower", "pickup_maxpower", [0.72, 0.72]),
    "AtomicPowerUp": ("Atomica", "atomic", "pickup_atomic", [0.72, 0.72]),
}


# What a king drops, one entry drawn evenly: coins most of the time, so that a new player's matches add up
# to a capsule (the cheapest within about half an hour of play, the shop within about ten hours, with
# the daily bonus), and now and then a power.
KING_DROPS = ["MonedaPowerUp"] * 6 + ["EscudoPowerUp", "MaxPowerUp", "AtomicPowerUp"]


def pickup_templates():
    out = {}
    for key, (name, tag, spr, size) in PICKUPS.items():
        comps = [body(), circle(0.38), sprite(spr, order=7, size=size),
                 # Drops home in from anywhere in view, slowly enough to dodge viruses on the way.
                 comp("powerUp", Speed=4.2, visionRadius=22)]
        if tag == "atomic":
            comps.append(comp("GiroAura", velocidad=2))
        out[key] = obj(name, comps, tag=tag)
    return out


# Where viruses that do not hunt the capsule go: two drains below the floor, to either side of the
# capsule (camera children, so they keep their place in view). A virus on its way there crosses the
# capsule's row a couple of units beside it, close enough that moving carelessly runs into it; one that
# picked the floor itself comes straight down at the capsule, like a hunter. Target lists may name a
# tag twice to make it likelier: once the match passes 150 kills every virus draws from its list, so
# the lists also decide how many viruses still come for the capsule in the late game.
DRAINS = {"drenaje1": (-2.2, -11.5), "drenaje2": (2.2, -11.5)}
SIDES = ["drenaje1", "drenaje2"]
AT_CAPSULE = ["player", "Piso"]

VIRUSES = {
    # template: (object name, sprite, lives, radius, drawn size, targets, playerTarget, king, colour)
    "VirusVerde": ("Virus Verde", "virus_green", 1, 0.45, [1.0, 1.0], SIDES + ["Piso"], False, False, "#5bea6b"),
    "VirusVerdeChico": ("Virus Verde Chico", "virus_green", 1, 0.36, [0.8, 0.8], SIDES + ["Piso"], False, False,
                        "#8affa6"),
    "VirusAzul": ("Virus Azul", "virus_blue", 1, 0.45, [1.0, 1.0], SIDES + ["player", "player"], False, False,
                  "#4fb3ff"),
    "VirusRojo": ("Virus Rojo", "virus_red", 2, 0.47, [1.05, 1.05], SIDES + AT_CAPSULE, True, False, "#ff5a5f"),
    "VirusRojoGrande": ("Virus Rojo Grande", "virus_red", 3, 0.58, [1.3, 1.3], SIDES + AT_CAPSULE, True, False,
                        "#ff8a8f"),
    "VirusMorado": ("Virus Morado", "virus_purple", 3, 0.5, [1.1, 1.1], SIDES + AT_CAPSULE, False, False, "#c07bff"),
    # A small king: two lives, and it comes down by the capsule rather than at it. Its drops pay for
    # the shop, so it is common from the first seconds on.
    "VirusReyChico": ("Virus Rey Chico", "virus_king", 2, 0.56, [1.2, 1.2], SIDES + ["Piso"], False, True, "#ffb35c"),
    "VirusRey": ("Virus Rey", "virus_king", 3, 0.68, [1.5, 1.5], SIDES + ["player"], False, True, "#ff8a3d"),
    "VirusReyFuerte": ("Virus Rey Fuerte", "virus_king", 4, 0.75, [1.65, 1.65], SIDES + ["player", "player"], True,
                       True, "#ffd34d"),
}


def parallax_layers(cfg):
    """Two layers of drifting cells at their own depths: a far one that lags behind the world and a
    near one that passes it, so that every move of the capsule shows against three speeds. The far
    cells stay small: every pixel of a soft cell is blended in a window, and cells twice this size took a
    tenth of the processor time of play."""
    width = 12.0
    layers = []
    for name, factor, count, sizes, alpha, order in (("Capa Lejana", 0.55, 5, (0.7, 1.3), "30", -95),
                                                      ("Capa Cercana", -0.4, 4, (0.35, 0.6), "70", -60)):
        dots = []
        for rep in (-1, 0, 1):
            for i in range(count):
                # A fixed scatter (no random numbers): the same every run.
                fx = ((i * 0.618 + (0.3 if factor < 0 else 0.0)) % 1.0)
                fy = ((i * 0.381 + 0.17) % 1.0)
                s_ = sizes[0] + (sizes[1] - sizes[0]) * ((i * 0.53) % 1.0)
                dots.append(obj(f"{name} {rep + 2}.{i + 1}",
                                [sprite("particle_dot", order=order, size=[s_, s_], color=cfg["accent"] + alpha)],
                                position=[rep * width + fx * width - width / 2, -9.0 + fy * 17.0, 0]))
        layers.append(obj(name, [comp("Paralaje", camara="Main Camera", factor=factor, ancho=width)], dots,
                          position=[0, 0, 0]))
    return layers


def edge_markers():
    """A few markers at the view's edge for viruses out of view, made once with the level; the
    nearest viruses get them when more are out of view."""
    marks = [obj(f"Indicador {i + 1}", [sprite("edge_chevron", order=20, size=[0.48, 0.3], color="#ffffff00")],
                 position=[0, 0, 0]) for i in range(6)]
    return obj("Indicadores", [comp("IndicadorBorde", camara="Main Camera", margen=0.4)], marks,
               position=[0, 0, 0], comment="Faded out when unused rather than hidden: showing them in play would allocate.")


def lighten(colour, share):
    """`colour` ("#rrggbb") moved `share` of the way to white: a ring in the virus's own colour stands
    out on the dark field."""
    rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(c + (255 - c) * share):02x}" for c in rgb)


def virus_templates():
    out = {}
    for key, (name, spr, lives, radius, size, targets, hunter, king, colour) in VIRUSES.items():
        enemy = comp("Enemy", rey=king, itensPotenciado=KING_DROPS if king else [],
                     visionRadius=1000, vidaEnemy=lives, life=spr, death="virus_dead", ouput=name,
                     deathSound=["virus_death1", "virus_death2", "virus_death3"],
                     nombreTagObjetivo=targets, Rastro="Rastro", playerTarget=hunter)
        trail = obj("Rastro", [
            sprite("virus_trail", order=4, size=[size[0] * 1.1, size[0] * 0.38], color=colour + "cc"),
            comp("ParticleSystem", sprite="particle_dot", playOnAwake=True, loop=True, duration=1, rate=28, burst=0,
                 lifetime=0.45, speedMin=0.1, speedMax=0.5, spreadDeg=360, sizeStart=size[0] * 0.3, sizeEnd=0,
                 colorStart=colour + "aa", colorEnd=colour + "00", order=3, maxParticles=32),
        ], position=[0, size[1] * 0.55, 0], rotation=[0, 0, 90], active=False,
            comment="Shown once the match has passed 150 kills.")
        out[key] = obj(name, [
            body(), circle(radius), sprite(spr, order=5, size=size), audio(volume=0.8),
            burst(colour + "ff", count=24 if king else 16, size=(0.42 if king else 0.34, 0.0)),
            enemy,
            # A kill, or a burst on the shield, pops a ring where the virus was.
            animation(clip(0.3, [
                track("scale", [[0, 0.35], [0.3, 1.7]], target="Estallido"),
                track("alpha", [[0, 1], [0.3, 0]], target="Estallido"),
            ])),
            comp("EfectoVirus", tinte=colour),
        ], [trail, obj("Estallido", [sprite("shockwave", order=13, size=[size[0] * 1.9, size[0] * 1.9],
                                            color=lighten(colour, 0.55) + "00")],
                       comment="Faded out at rest rather than hidden: showing it in play would allocate.")],
            tag="virus", position=[0, 30, 0])
    return out


def enemy_shot_templates():
    return {
        "BalaAcaro": obj("Bala Acaro", [
            body(), circle(0.2), sprite("enemy_shot", order=8, size=[0.56, 0.56]), audio(volume=0.7),
            burst("#ff3b5cff", count=12, speed=(1.0, 3.0), life=0.35, size=(0.2, 0.0)),
            # Slow enough to sidestep once seen, and for the shield to stop: a shot that touches the
            # shield goes on for 0.2 s before it is gone, too short to cross the shield at this speed.
            comp("balaEnemy", speed=2.4, AudioSourc="Bala Acaro", colicionSound="shot_hit"),
        ], tag="balaEnemy", comment="The mite's shot: flies to where the capsule was when it left."),
    }


TEMPLATE_FILES = {
    "templates/bullets.json": bullet_templates,
    "templates/pickups.json": pickup_templates,
    "templates/viruses.json": virus_templates,
    "templates/enemy_shots.json": enemy_shot_templates,
}

# ---------------------------------------------------------------- levels
# Difficulty: a new virus's speed is a random 0 to 3 plus the match's speed bonus, which starts at the
# level's spoVelo and grows by 0.03 a kill up to about 4. The capsule's top speed sits in the middle of
# that range: early viruses can simply be outpaced, late ones are as fast as the capsule or faster, so
# they must be shot down or sidestepped in time. The starting bonus keeps the first viruses from
# crawling (a virus at 0.1 units a second takes over two minutes to come down) and sets the levels
# apart: each starts a little faster than the one before.
CAPSULE_SPEED = 5.5
# The spawner draws from the first eight templates until the 200th kill of a match, from all of them
# after, while letting fewer viruses in at once. The big ones wait at the end of each list: a match
# that gets that far meets them.
EARLY_TEMPLATES = 8

LEVELS = {
    1: dict(bg="bg_level1", clear="#03161c", membrane="#ffffff", accent="#5ef2e0", spoVelo=0.4,
            viruses=["VirusVerde", "VirusReyChico", "VirusAzul", "VirusVerdeChico", "VirusRojo", "VirusReyChico",
                     "VirusRey", "VirusAzul", "VirusMorado", "VirusRojoGrande", "VirusReyFuerte"],
            bacteria=0, mites=0, followers=0, move_speed=CAPSULE_SPEED),
    2: dict(bg="bg_level2", clear="#0b0519", membrane="#d6a8ff", accent="#b07cff", spoVelo=0.7,
            viruses=["VirusVerde", "VirusReyChico", "VirusRojo", "VirusAzul", "VirusVerdeChico", "VirusRey",
                     "VirusReyChico", "VirusMorado", "VirusReyFuerte", "VirusRojoGrande", "VirusRojo"],
            bacteria=3, mites=0, followers=0, move_speed=CAPSULE_SPEED),
    # Mites fire their first shot as soon as the level loads. They start low, close to the capsule's
    # row, so that shot lands during the countdown, where it cannot end the match: the player sees what
    # mites do before it matters. Their long reloads then space the aimed shots out.
    3: dict(bg="bg_level3", clear="#160504", membrane="#ffe6d6", accent="#ff9a3c", spoVelo=0.95,
            viruses=["VirusRojo", "VirusReyChico", "VirusAzul", "VirusVerde", "VirusVerdeChico", "VirusRey",
                     "VirusReyChico", "VirusMorado", "VirusReyFuerte", "VirusRojoGrande", "VirusReyFuerte",
                     "VirusRojoGrande"],
            bacteria=2, mites=2, followers=2, move_speed=CAPSULE_SPEED,
            mite_start=[(-3.4, -2.0), (3.6, -1.0)], mite_reload=[7.0, 9.0]),
}

WAYPOINTS_BACTERIA = [(-4.2, 6.6), (0.0, 7.2), (4.2, 6.4), (-3.0, 3.4), (3.1, 3.0), (-1.2, 1.2), (1.8, 5.0)]
WAYPOINTS_MITES = [(-4.4, 7.4), (-1.6, 5.6), (1.5, 7.6), (4.4, 5.4), (-3.4, 2.4), (3.6, 1.8), (0.2, 3.6)]


def camera_child(name, x, y, components=(), tag=None, children=()):
    return obj(name, components, children, tag=tag, position=[x, y, -CAMERA_Z])


def level_scene(n, cfg):
    viruses = cfg["viruses"]
    spawn_names = [f"Spawn Virus {i + 1}" for i in range(len(viruses))]
    count = len(viruses)
    span = 2 * (VIEW_HALF_W - 0.9)

    # -- the camera and what hangs from it
    cam_children = [
        # The floor's collider reaches up to just below the capsule's centre: a virus that gets past
        # the capsule dies there instead of prowling along the capsule's row, where no bullet reaches.
        # It is also far wider than the view: a virus left behind by a long run still dies when it
        # comes down, instead of lingering off screen where it keeps the next ones from coming.
        camera_child("Piso", 0, FLOOR_Y, [box([FLOOR_WIDTH, FLOOR_REACH], offset=[0, FLOOR_TOP - FLOOR_Y - FLOOR_REACH / 2]),
                                          sprite("floor", order=2, size=[13.0, 0.85], color=cfg["membrane"])],
                     tag="Piso"),
        camera_child("techo", 0, CEILING_Y, [box([14, 0.9]), sprite("ceiling", order=2, size=[13.0, 0.85],
                                                                 color=cfg["membrane"])], tag="techo"),
    ]
    for tag, (x, y) in DRAINS.items():
        cam_children.append(camera_child(f"Drenaje {tag[-1]}", x, y, tag=tag))
    for i, name in enumerate(spawn_names):
        # The first eight templates are all there is until the 200th kill: their points span the view.
        # Later ones sit between them.
        frac = i / (EARLY_TEMPLATES - 1) if i < EARLY_TEMPLATES else \
            (((i - EARLY_TEMPLATES) * 3 + 1.5) / (EARLY_TEMPLATES - 1)) % 1.0
        x = -span / 2 + span * frac
        cam_children.append(camera_child(name, round(x, 3), SPAWN_Y[i % 2]))
    if cfg["bacteria"]:
        for i, (x, y) in enumerate(WAYPOINTS_BACTERIA):
            cam_children.append(camera_child(f"Punto Bacteria {i + 1}", x, y, tag=f"vactePint{i + 1}"))
    if cfg["mites"]:
        for i, (x, y) in enumerate(WAYPOINTS_MITES):
            cam_children.append(camera_child(f"Punto Acaro {i + 1}", x, y, tag=f"pintE{i + 1}"))
    # Particle anchors: the game-over "no record" shower above the panel, the achievement sparkle
    # behind the pop-up.
    cam_children.append(camera_child("Particulas Conteo", 0, 8.6, [
        comp("ParticleSystem", sprite="particle_spark", playOnAwake=False, loop=False, duration=1.2, rate=40,
             burst=24, lifetime=1.4, speedMin=1.5, speedMax=4.0, spreadDeg=140, sizeStart=0.45, sizeEnd=0.05,
             colorStart=cfg["accent"] + "ff", colorEnd="#ffffff00", gravity=3.0, order=30, maxParticles=96)]))
    cam_children.append(camera_child("Particulas Logro", 0, (960 - 430) / PX_PER_UNIT, [
        comp("ParticleSystem", sprite="particle_spark", playOnAwake=False, loop=False, duration=0.4, rate=50,
             burst=30, lifetime=1.0, speedMin=2.0, speedMax=5.0, spreadDeg=360, sizeStart=0.4, sizeEnd=0.0,
             colorStart="#ffd34dff", colorEnd="#ff8a3d00", gravity=1.0, order=30, maxParticles=80)]))

    camera = obj("Main Camera", [comp("Camera", orthographicSize=10, background=cfg["clear"]),
                                 comp("FalowPlayer"), comp("Temblor")],
                 cam_children, position=[0, 0, CAMERA_Z],
                 comment="Follows the capsule at its starting offset; floor, ceiling, spawn points and "
                         "waypoints travel with it.")

    # -- world-fixed background: mirrored tiles, so the seams match
    tile_w, tile_h = 11.6, 20.62
    tiles = []
    for i in range(-BG_TILES, BG_TILES + 1):
        tiles.append(obj(f"Fondo {i + 8}", [sprite(cfg["bg"], order=-100, size=[tile_w, tile_h], flipX=bool(i % 2))],
                         position=[i * tile_w, 0, 0]))
    background = obj("Fondo", children=tiles, comment="Fixed in the world: it scrolls as the capsule moves.")
    parallax = parallax_layers(cfg)

    # -- the capsule
    characters = []
    for name, spr in (("Rich", "char_rich"), ("Murk", "char_murk"), ("Malgar", "char_malgar")):
        characters.append(obj(name, [
            sprite(spr, order=4, size=[1.15, 1.265]),
            animation(clip(0.45, [
                track("scale", [[0, 1.0], [0.06, 1.22], [0.16, 0.9], [0.3, 1.06], [0.45, 1.0]]),
                track("color", [[0, 1, 1, 1, 1], [0.05, 0.45, 0.95, 1, 1], [0.25, 0.7, 1, 1, 1],
                                [0.45, 1, 1, 1, 1]]),
            ])),
        ], active=(name == "Rich")))
    holder = obj("Personaje", [comp("Animator", states={
        "Standar Ani Players": clip(0.16, [
            track("position", [[0, 0, -0.7, 0], [0.04, 0, -0.78, 0], [0.16, 0, -0.7, 0]]),
        ]),
    }, defaultState="")], characters, position=[0, -0.7, 0],
        comment="The pilot behind the capsule; its animator recoils on every shot.")
    player = obj("Player", [
        sprite("cap1", order=6, size=[0.56, 1.12]),
        body("kinematic"), circle(0.46, [0, -0.1]),
        comp("timeBala", shotBetw=0.5, balaIniPoint="Punta", boomba="Boomba",
             balaCap1="BalaCap1", balaCap2="BalaCap2", balaCap3="BalaCap3", balaCap4="BalaCap4",
             balaCap5="BalaCap5", spada="BalaSpada", sfera="BalaSfera", moveHand="Personaje",
             ouput="Sonido Disparo", capsuleGo="shot", monedas=0, monedastxt="Monedas Texto",
             ouputMoney="Sonido Moneda", GetMoneySound="coin", escudo="Escudo", pooSize=20,
             metraSound="maxpower", AudioSource="Sonido Poder", atomicSound="atomic_pickup"),
        comp("Player3DExample", moveSpeed=cfg["move_speed"], joystick="Joystick"),
        comp("comproPlayer", stand="Rich", guerrero="Murk", mago="Malgar"),
        comp("EfectoMuerte", explosion="Explosion Capsula", onda="Explosion Capsula", destello="Destello",
             fuerza=0.35, tiempoTemblor=0.5),
        comp("comproCapsula", cap1="cap1", cap2="cap2", cap3="cap3", cap4="cap4", cap5="cap5",
             spada="spada", sfera="sfera"),
    ], [
        obj("Punta", position=[0, 0.72, 0], comment="The muzzle: bullets and bombs leave from here."),
        obj("Escudo", [circle(1.15), sprite("shield_bubble", order=9, size=[2.4, 2.4]),
                       comp("GiroAura", velocidad=1),
                       # A virus bursting on it makes it flash and swell for a moment.
                       animation(clip(0.25, [
                           track("scale", [[0, 1.0], [0.25, 1.3]], target="Escudo Destello"),
                           track("alpha", [[0, 0.9], [0.25, 0]], target="Escudo Destello"),
                       ]))],
            [obj("Escudo Destello", [sprite("shield_bubble", order=10, size=[2.4, 2.4], color="#ffffff00")])], tag="Escudo", position=[0, -0.25, 0]),
        obj("Explosion Capsula", [comp("ParticleSystem", sprite="particle_spark", playOnAwake=False, loop=False,
                                       duration=0.1, rate=0, burst=64, lifetime=1.1, speedMin=2.0, speedMax=8.0,
                                       spreadDeg=360, sizeStart=0.8, sizeEnd=0.0, colorStart="#fff3b0ff",
                                       colorEnd="#ff4757" + "00", gravity=0.0, order=14, maxParticles=72),
                                  # A wide ring goes out from the capsule with the sparks.
                                  animation(clip(0.5, [
                                      track("scale", [[0, 0.3], [0.5, 2.4]], target="Onda Capsula"),
                                      track("alpha", [[0, 1], [0.5, 0]], target="Onda Capsula"),
                                  ]))],
            [obj("Onda Capsula", [sprite("shockwave", order=15, size=[3.2, 3.2], color="#ffe9a800")])],
            comment="The burst of the contact that ends the match."),
        holder,
        obj("Sonido Disparo", [audio("shot", volume=0.45)]),
        obj("Sonido Moneda", [audio("coin", volume=0.8)]),
        obj("Sonido Poder", [audio("maxpower")]),
    ], tag="player", position=[0, PLAYER_Y, 0])

    # -- enemies placed by hand
    placed = []
    for i in range(cfg["bacteria"]):
        x, y = WAYPOINTS_BACTERIA[(i * 3) % 7]
        name = f"Bacteria {i + 1}"
        placed.append(obj(name, [
            body(), box([1.15, 0.5]), sprite("bacteria", order=5, size=[1.36, 0.64]), audio(volume=0.8),
            burst("#f7c948ff", count=14, speed=(1.0, 3.5), life=0.5),
            comp("Vacteria", speed=round(1.6 + 0.3 * i, 2), stopDistance=0.9, retraDistance=0.35, vidaEnemy=4,
                 AudioSource=name, deathSound="bacteria_death", life="bacteria", death="bacteria_dead"),
        ], tag="bacteria", position=[x, y, 0]))
    for i in range(cfg["mites"]):
        x, y = cfg["mite_start"][i]
        name = f"Acaro {i + 1}"
        placed.append(obj(name, [
            body(), circle(0.45), sprite("mite", order=5, size=[1.04, 1.04]), audio(volume=0.6),
            burst("#e0663aff", count=18, speed=(1.5, 4.0), life=0.6),
            comp("Acaro", speed=round(1.4 + 0.3 * i, 2), stopDistance=0.9, retraDistance=0.35, vidaEnemy=3,
                 proyctil="BalaAcaro", starTimeBtwShot=cfg["mite_reload"][i], AudioSource=name, shotSound="mite_shot",
                 life="mite", death="mite_dead", vidaMuerte=name),
        ], tag="acaro", position=[x, y, 0]))
    for i in range(cfg["followers"]):
        name = f"Seguidor {i + 1}"
        placed.append(obj(name, [
            body(), circle(0.32), sprite("follower", order=5, size=[0.72, 0.72]), audio("spawn", volume=0.4),
            comp("ParticleSystem", sprite="particle_dot", playOnAwake=True, loop=True, duration=1, rate=14,
                 burst=0, lifetime=0.5, speedMin=0.2, speedMax=0.8, spreadDeg=60, sizeStart=0.18, sizeEnd=0,
                 colorStart="#48f0ffaa", colorEnd="#8a7cff00", order=4, maxParticles=24),
            comp("SmartEnemy", speed=round(2.2 + 0.6 * i, 2), stopDistance=round(3.6 + 1.2 * i, 2),
                 retraDistance=round(2.2 + 0.8 * i, 2)),
        ], tag="seguidor", position=[-3.5 + 7 * i, 2.5, 0]))

    # -- match objects
    manager = obj("Manager control", [
        comp("GameManager", oupCountSOund="Sonido Conteo", countCLit="count_tick",
             OuputFinish="Sonido Final", finishiSound="finish", OuputRisa="Sonido Risa", upRisaClip="laugh",
             countParticule="Particulas Conteo", recordParticule="Particulas Logro",
             ouptLogroSound="Sonido Logro", logroSound="achievement", comproMusi="Musica",
             startPrimero="Estrellas 3", startSegundo="Estrellas 2", starTercero="Estrellas 1",
             totalMoney="Total Monedas Texto", logroAni="Logro Mensaje",
             colisionEscudo1="Rich", colisionEscudo2="Murk", colisionEscudo3="Malgar",
             logroMessg="Logro Mensaje", recordAni="Puntos Death", recordImage="Record Nuevo",
             puntos="Puntos", textAnimation="Puntos", spoVelo=cfg["spoVelo"], overPanel="Panel Over",
             puntosDeath="Puntos Death", oro="medal_gold", plata="medal_silver", bronce="medal_bronze",
             OutpSound="Sonido Over", soundRecor="record", logroName="Logro Nombre", logroCont="Logro Puntos",
             overSound="game_over"),
    ], [
        obj("Sonido Conteo", [audio("count_tick", loop=True, volume=0.5)]),
        obj("Sonido Final", [audio("finish")]),
        obj("Sonido Risa", [audio("laugh", volume=0.8)]),
        obj("Sonido Logro", [audio("achievement")]),
        obj("Sonido Over", [audio("game_over")]),
    ])
    spawner = obj("Spanw Virus", [
        comp("Spawvirus", posicionVirus=spawn_names, virus=viruses, AudioClip="spawn"),
        audio("spawn", volume=0.35),
    ])
    music = obj("Musica", [
        comp("MusiEfect", musicaSalida="Musica Salida", iniMusica=["music_level_start1", "music_level_start2"],
             finMusica=["music_level_end1", "music_level_end2"], sonidoSalida="Sonido Salida",
             iniSonido="start_sound"),
    ], [
        obj("Musica Salida", [audio(loop=True, volume=0.55)]),
        obj("Sonido Salida", [audio("start_sound")]),
    ])
    slow = obj("SlowMotion", [comp("slowMotion", SlowMotionFact=0.5, SlowLenght=2)])
    # Leaving the game in the middle of a match leaves the return reminder too.
    reminder = obj("Recordatorio", [comp("NofiManager")])
    pause_ctl = obj("Control Pausa", [comp("controlAni", pausaAni="Panel Pausa", panelPausa="Panel Pausa"),
                                      comp("pausaSistem")])

    # -- HUD
    hud = obj("HUD", children=[
        obj("Icono Moneda", [image("icon_coin", raycast=False)], rect=[70, 95, 64, 64]),
        obj("Monedas Texto", [counter(58, "#ffe27a", align="left")], rect=[230, 95, 240, 80]),
        obj("Puntos", [counter(112),
                       animation(clip(0.28, [track("scale", [[0, 1.0], [0.07, 1.35], [0.28, 1.0]])]))],
            rect=[540, 112, 520, 150]),
        obj("Bar Mana", [image("mana_frame", raycast=False), comp("ManaBar", reductVelo=1, player1="Player",
                                                                  player2="Player", player3="Player",
                                                                  AudioClip="mana_full"),
                         audio("mana_full")],
            [obj("bar", [image("mana_fill", raycast=False, fill=0.0)], rect=[0, 0, 540, 42])],
            rect=[540, 222, 560, 58]),
        button("Boton Pausa", [990, 95, 112, 112], "icon_pause",
               [bind("Control Pausa", "controlAni", "AbrirPanel"), bind("Panel Pausa", "Animation", "Play")],
               pause_key=True),
    ])

    # Countdown to the start of the match (the manager starts it 3.8 s of game time after the load).
    cd_children = [obj("Titulo Nivel", [text("", 110, cfg["accent"], fit=fitted(110)), translator("level", f" {n}")],
                       rect=[0, 0, 900, 160])]
    for label in ("3", "2", "1", "GO!"):
        cd_children.append(obj(f"Cuenta {label}", [text(label, 220 if label != "GO!" else 190, "#ffffff")],
                               rect=[0, 0, 700, 270], active=False))
    steps = [("Titulo Nivel", 0.0, 1.2), ("Cuenta 3", 1.2, 2.1), ("Cuenta 2", 2.1, 3.0), ("Cuenta 1", 3.0, 3.8),
             ("Cuenta GO!", 3.8, 4.6)]
    cd_tracks = []
    for target, t0, t1 in steps:
        keys = [[0, 0], [t0, 1], [t1, 0]] if t0 > 0 else [[0, 1], [t1, 0]]
        cd_tracks.append(track("active", keys, target=target))
        cd_tracks.append(track("scale", [[0, 0.6], [t0, 0.6], [t0 + 0.12, 1.15], [t0 + 0.25, 1.0], [t1, 1.0]],
                               target=target))
    countdown = obj("Cuenta", [animation(clip(4.7, cd_tracks), auto=True)], cd_children, rect=[540, 760, 900, 300])

    touch_surface = obj("Superficie Touch", [image(color=[1, 1, 1, 0]),
                                             comp("TouchPosition", JosystPosition="Joystick", Drag="Joystick")],
                        rect=[540, 1500, 1080, 840],
                        comment="Transparent: a touch anywhere in the lower screen steers.")
    # The joystick takes the whole bottom strip itself, so a thumb anywhere down there steers and lifting
    # it stops the capsule; touches higher up land on the touch surface, which moves the joystick there.
    joystick = obj("Joystick", [comp("Joystick", background="Joystick Fondo", handle="Joystick Perilla",
                                     axisMode="horizontal", handleRange=1, keyboard=True)], [
        # The ring stays whole above the bottom edge of the game area.
        obj("Joystick Fondo", [image("joystick_bg")], rect=[0, 30, 170, 170]),
        obj("Joystick Perilla", [image("joystick_knob")], rect=[0, 30, 80, 80]),
    ], rect=[540, 1790, 1080, 260])
    touch_hint = obj("Tuto Touch", [comp("touchTuto", TouchControl="Mano")], [
        obj("Mano", [image("hand", color=[1, 1, 1, 0], raycast=False, aspect=True),
                     animation(clip(1.0, [
                         track("alpha", [[0, 0.0], [0.15, 0.95], [0.75, 0.95], [1.0, 0.0]]),
                         track("position", [[0, -170, 0], [0.5, 170, 0], [1.0, -170, 0]]),
                     ]))], rect=[0, 0, 120, 140]),
    ], rect=[540, 1820, 10, 10])

    # Achievement pop-up: its animation pops it in and hides it again.
    logro = obj("Logro Mensaje", [
        image("panel", raycast=False),
        animation(clip(3.0, [
            track("scale", [[0, 0.2], [0.15, 1.08], [0.25, 1.0], [2.6, 1.0], [2.9, 0.2]]),
            track("active", [[0, 1], [3.0, 0]]),
        ])),
    ], [
        obj("Logro Icono", [image("trophy_on", raycast=False, aspect=True)], rect=[-300, 0, 120, 132]),
        obj("Logro Titulo", [text("", 40, "#ffd34d", outline=False, fit=fitted(40)), translator("achievement")],
            rect=[70, -62, 600, 56]),
        obj("Logro Nombre", [text("", 60, "#ffffff", fit=fitted(60))], rect=[70, 4, 600, 76]),
        obj("Logro Puntos", [text("", 40, "#9fe8ff", outline=False, fit=fitted(40))], rect=[70, 66, 600, 50]),
    ], rect=[540, 430, 820, 220], active=False)

    # Game-over panel.
    def stars(name, lit, active):
        xs = (-150, 0, 150)
        kids = [obj(f"{name} {i + 1}", [image("star_on" if lit else "star_off", raycast=False)],
                    rect=[xs[i], 0, 130 if i == 1 else 110, 130 if i == 1 else 110])
                for i in range(lit if lit else 3)]
        return obj(name, children=kids, rect=[0, -445, 10, 10], active=active)

    share_button = button("Boton Compartir", [0, 460, 150, 150], "icon_share",
                          [bind("Boton Compartir", "compartirPunto", "takeScreenShotAndShare")])
    share_button["components"].append(comp("compartirPunto"))
    # The panel grows in over the fatal contact's burst and flash, and the field dims behind it only
    # as it does, so the first moments of the burst show undimmed.
    over_open = clip(0.45, [
        track("scale", [[0, 0.7], [0.16, 1.05], [0.26, 1.0]], target="Tarjeta Over"),
        track("alpha", [[0, 0.0], [0.45, 0.62]]),
    ])
    over = obj("Panel Over", [image(color=[0.0, 0.02, 0.05, 0.62]), animation(over_open, auto=True, unscaled=True)], [
        obj("Tarjeta Over", [image("panel")], [
            obj("Titulo Over", [text("", 86, "#ff6b7a", fit=fitted(86)), translator("game_over")], rect=[0, -565, 820, 120]),
            stars("Estrellas Fondo", 0, True),
            stars("Estrellas 1", 1, False),
            stars("Estrellas 2", 2, False),
            stars("Estrellas 3", 3, False),
            obj("Etiqueta Puntos", [text("", 46, "#9fdcff", outline=False, fit=fitted(46)), translator("score")],
                rect=[0, -315, 600, 60]),
            obj("Puntos Death", [counter(160),
                                 animation(clip(0.5, [track("scale", [[0, 1.0], [0.12, 1.35], [0.3, 0.95],
                                                                      [0.5, 1.0]])]))],
                rect=[0, -200, 700, 200]),
            # The medal and its words side by side: the words start next to the medal, however short.
            obj("Record Nuevo", children=[
                obj("New Record", [image("new_record", raycast=False, aspect=True)], rect=[-210, 0, 112, 140]),
                obj("Texto Record", [text("", 56, "#ffd34d", align="left", fit=fitted(56)), translator("new_record")],
                    rect=[96, 0, 460, 90]),
            ], rect=[0, -30, 640, 160], active=False),
            obj("Fila Monedas", children=[
                obj("Icono Monedas Over", [image("icon_coin", raycast=False)], rect=[-110, 0, 84, 84]),
                obj("Total Monedas Texto", [counter(70, "#ffe27a", align="left")], rect=[90, 0, 300, 96]),
            ], rect=[0, 110, 600, 100]),
            button("Boton Jugar Otra", [0, 280, 640, 140], "button",
                   [bind("Manager control", "GameManager", "JugarOtra")], label="play_again", label_size=56,
                   focus_first=True),
            button("Boton Reiniciar", [-230, 460, 150, 150], "icon_retry",
                   [bind("Manager control", "GameManager", "ReiniciarGame")]),
            # Shares the panel as it stands: the score, the stars and the medal.
            share_button,
            button("Boton Menu", [230, 460, 150, 150], "icon_home",
                   [bind("Manager control", "GameManager", "SalirMenu")]),
        ], rect=[0, -10, 900, 1320]),
    ], rect=[540, 960, 1080, 1920], active=False)

    # Pause panel: the animator closes it ("PanelPausaSale"), the pause control's binding plays the
    # opening. Both run in real time: the game's time stands still while it is open.
    pause_open = clip(0.25, [
        track("scale", [[0, 0.6], [0.14, 1.06], [0.25, 1.0]], target="Tarjeta Pausa"),
        track("alpha", [[0, 0.0], [0.2, 0.66]]),
    ])
    pause_close = clip(0.55, [
        track("scale", [[0, 1.0], [0.1, 1.06], [0.42, 0.2], [0.5, 0.2], [0.55, 1.0]], target="Tarjeta Pausa"),
        track("alpha", [[0, 0.66], [0.42, 0.0], [0.5, 0.0], [0.55, 0.66]]),
    ])
    pause = obj("Panel Pausa", [
        image(color=[0.0, 0.02, 0.05, 0.66]),
        comp("Animator", states={"PanelPausaEntra": pause_open, "PanelPausaSale": pause_close}, defaultState="",
             unscaledTime=True),
        animation(pause_open, unscaled=True),
    ], [
        # Opaque, unlike the other cards: paused during the countdown, its title must not show through.
        obj("Tarjeta Pausa", [image("panel_solid")], [
            obj("Titulo Pausa", [text("", 100, "#ffffff", fit=fitted(100)), translator("pause")], rect=[0, -330, 700, 130]),
            button("Boton Continuar", [0, -120, 580, 136], "button",
                   [bind("Control Pausa", "controlAni", "CerrarPanel")], label="continue",
                   focus_first=True, pause_key=True),
            button("Boton Terminar", [0, 50, 580, 136], "button_dark",
                   [bind("Manager control", "GameManager", "OverGame"),
                    bind("Control Pausa", "controlAni", "CerrarPanel")], label="end_match", label_color="#ffffff"),
            button("Boton Menu Pausa", [0, 220, 580, 136], "button_dark",
                   [bind("Manager control", "GameManager", "SalirMenuPausa")], label="menu",
                   label_color="#ffffff"),
        ], rect=[0, 0, 820, 920]),
    ], rect=[540, 960, 1080, 1920], active=False)

    # The flash of the fatal contact, over the field and the HUD and under the game-over panel, which
    # grows in over it a frame later and stays legible. Its picture stays hidden between flashes, so
    # that it costs nothing to draw.
    flash = obj("Destello", [animation(clip(0.35, [
        track("active", [[0, 1], [0.35, 0]], target="Destello Luz"),
        track("alpha", [[0, 0.7], [0.35, 0]], target="Destello Luz"),
    ]))], [obj("Destello Luz", [image("white", color="#fff6e0cc", raycast=False)], rect=[0, 0, 1080, 1920],
               active=False)], rect=[540, 960, 1080, 1920])

    objects = [background] + parallax + [camera, player] + placed + [manager, spawner, music, slow, reminder,
                                                                   pause_ctl, hud, countdown, touch_surface, joystick,
                                                                   touch_hint, logro, flash, over, pause, edge_markers()]
    return {
        "comment": f"Level {n}. Generated by scripts/gen_levels.py; edit the script, not this file.",
        "clear": hex_rgb(cfg["clear"]),
        "objects": objects,
    }


def hex_rgb(h):
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)]


def scene_text(data):
    return json.dumps(data, indent=2, ensure_ascii=False) + "\n"


def main():
    outputs = {}
    for path, build in TEMPLATE_FILES.items():
        outputs[os.path.join(CONTENT, path)] = scene_text(
            {"comment": "Generated by scripts/gen_levels.py; edit the script, not this file.", "templates": build()})
    for n, cfg in LEVELS.items():
        outputs[os.path.join(CONTENT, f"scenes/level{n}.json")] = scene_text(level_scene(n, cfg))
    # Register the template files in the build list, keeping whatever else is listed there.
    # Only the "templates" line is rewritten: the rest of the file belongs to others.
    cfg_path = os.path.join(CONTENT, "config.json")
    with open(cfg_path, encoding="utf-8") as f:
        text_ = f.read()
    listed = list(json.loads(text_).get("templates", []))
    missing = [p for p in TEMPLATE_FILES if p not in listed]
    if missing:
        line = '"templates": ' + json.dumps(listed + missing, ensure_ascii=False)
        text_, n = re.subn(r'"templates"\s*:\s*\[[^\]]*\]', lambda _: line, text_, count=1)
        if n != 1:
            raise SystemExit("config.json has no \"templates\" list to extend")
    outputs[cfg_path] = text_
    generated.finish(outputs, "gen_levels")


if __name__ == "__main__":
    main()
