#!/usr/bin/env python3
"""Writes content/scenes/menu.json, the menu scene (scene 0): coins and records, the capsule shop,
the sound and music switches, the three levels, the character carousel, the achievements screen,
the daily bonus, sharing, the exit panel and the two web links.

Every UI element is placed here by its centre in absolute reference pixels (1080 x 1920, y down);
the script turns that into positions relative to the parent element, which is what the scene
file holds. Edit this script, not the JSON; --check only compares (CI). Python 3 standard library only."""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache files beside the scripts
import gen_levels  # noqa: E402  (the level's own words, shared with the menu)
import generated  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")

# --- colours of the theme: dark clinical blue with cyan and gold accents ---
INK = "#e8f4ff"
MUTED = "#8fb3d9"
CYAN = "#5ef2e0"
GOLD = "#ffd34d"
DARK = "#06111c"
DIM = "#02060cc8"

# --- fixed texts in the eleven languages: es, en, pt, fr, it, de, ja, id, ko, zh, ru ---
COLUMNS = ["Españols", "Ingless", "Portugues", "Frances", "Italiano", "Aleman",
           "Japones", "Indonesio", "Koreano", "Chino", "Ruso"]

TEXTS = {
    "coins": ["MONEDAS", "COINS", "MOEDAS", "PIÈCES", "MONETE", "MÜNZEN",
              "コイン", "KOIN", "코인", "金幣", "МОНЕТЫ"],
    "records": ["RÉCORDS", "RECORDS", "RECORDES", "RECORDS", "RECORD", "REKORDE",
                "記録", "REKOR", "기록", "紀錄", "РЕКОРДЫ"],
    # The same word as the level's own title.
    "level": gen_levels.LABELS["level"],
    "shop": ["TIENDA DE CÁPSULAS", "CAPSULE SHOP", "LOJA DE CÁPSULAS", "BOUTIQUE", "NEGOZIO DI CAPSULE",
             "KAPSEL-SHOP", "カプセルショップ", "TOKO KAPSUL", "캡슐 상점", "膠囊商店", "МАГАЗИН КАПСУЛ"],
    "your_capsule": ["Tu cápsula", "Your capsule", "Sua cápsula", "Ta capsule", "La tua capsula",
                     "Deine Kapsel", "あなたのカプセル", "Kapsulmu", "나의 캡슐", "你的膠囊", "Твоя капсула"],
    "characters": ["Personajes", "Characters", "Personagens", "Héros", "Personaggi", "Figuren",
                   "キャラ", "Karakter", "캐릭터", "角色", "Герои"],
    "achievements": ["Logros", "Trophies", "Conquistas", "Succès", "Trofei", "Erfolge",
                     "実績", "Prestasi", "업적", "成就", "Награды"],
    "privacy": ["Privacidad", "Privacy", "Privacidade", "Vie privée", "Privacy", "Datenschutz",
                "プライバシー", "Privasi", "개인정보", "隱私", "Политика"],
    "developer": ["Creador", "Developer", "Criador", "Créateur", "Autore", "Entwickler",
                  "開発者", "Pembuat", "개발자", "開發者", "Автор"],
    "choose_hero": ["ELIGE TU PERSONAJE", "CHOOSE YOUR HERO", "ESCOLHA SEU HERÓI", "CHOISIS TON HÉROS",
                    "SCEGLI IL TUO EROE", "WÄHLE DEINEN HELDEN", "キャラクターを選ぼう", "PILIH JAGOANMU",
                    "캐릭터를 선택하세요", "選擇你的角色", "ВЫБЕРИ ГЕРОЯ"],
    "select": ["ELEGIR", "SELECT", "ESCOLHER", "CHOISIR", "SCEGLI", "WÄHLEN",
               "決定", "PILIH", "선택", "選擇", "ВЫБРАТЬ"],
    "selected": ["¡Elegido!", "Selected!", "Escolhido!", "Choisi !", "Scelto!", "Gewählt!",
                 "決定！", "Terpilih!", "선택됨!", "已選擇！", "Выбран!"],
    "daily_bonus": ["BONO DIARIO", "DAILY BONUS", "BÔNUS DIÁRIO", "BONUS DU JOUR", "BONUS DEL GIORNO",
                    "TAGESBONUS", "デイリーボーナス", "BONUS HARIAN", "일일 보너스", "每日獎勵", "БОНУС ДНЯ"],
    "gift": ["¡Un regalo de monedas!", "A free gift of coins!", "Um presente de moedas!",
             "Un cadeau de pièces !", "Un regalo di monete!", "Ein Geschenk: Münzen!",
             "コインのプレゼント！", "Hadiah koin gratis!", "무료 코인 선물!", "免費金幣禮物！", "Подарок: монеты!"],
    "claim": ["RECLAMAR", "CLAIM", "RESGATAR", "RÉCUPÉRER", "RISCUOTI", "ABHOLEN",
              "受け取る", "KLAIM", "받기", "領取", "ЗАБРАТЬ"],
    "exit_question": ["¿Salir del juego?", "Exit the game?", "Sair do jogo?", "Quitter le jeu ?",
                      "Uscire dal gioco?", "Spiel beenden?", "ゲームを終了しますか？", "Keluar dari game?",
                      "게임을 종료할까요?", "離開遊戲？", "Выйти из игры?"],
    "exit": ["SALIR", "EXIT", "SAIR", "QUITTER", "ESCI", "BEENDEN",
             "終了", "KELUAR", "종료", "離開", "ВЫЙТИ"],
    "stay": ["SEGUIR", "STAY", "FICAR", "RESTER", "RESTA", "BLEIBEN",
             "続ける", "TETAP", "계속", "繼續", "ОСТАТЬСЯ"],
    "no_coins": ["Monedas insuficientes", "Not enough coins", "Moedas insuficientes", "Pas assez de pièces",
                 "Monete insufficienti", "Nicht genug Münzen", "コインが足りません", "Koin tidak cukup",
                 "코인이 부족합니다", "金幣不足", "Не хватает монет"],
    "free": ["GRATIS", "FREE", "GRÁTIS", "OFFERT", "GRATIS", "GRATIS",
             "無料", "GRATIS", "무료", "免費", "ДАРОМ"],
}
# The achievement names, from the table the match's pop-up is generated from, so that the screen and
# the pop-up agree.
with open(os.path.join(HERE, "..", "core", "achievement_names.json"), encoding="utf-8") as _f:
    for _name in json.load(_f)["names"]:
        TEXTS[_name["flag"]] = _name["texts"]
for key, row in TEXTS.items():
    assert len(row) == len(COLUMNS), key


def localised(key):
    """A TraductorMulty that gives its object's text the game language's version of TEXTS[key]."""
    comp = {"type": "TraductorMulty"}
    for column, value in zip(COLUMNS, TEXTS[key]):
        comp[column] = value
    return comp


def same_everywhere(text):
    comp = {"type": "TraductorMulty"}
    for column in COLUMNS:
        comp[column] = text
    return comp


# --- building blocks ---

class Ui:
    """A UI element placed by its centre (cx, cy) and size in absolute reference pixels."""

    def __init__(self, name, cx, cy, w, h, components=(), children=(), active=True, comment=None):
        self.name, self.cx, self.cy, self.w, self.h = name, cx, cy, w, h
        self.components = list(components)
        self.children = list(children)
        self.active = active
        self.comment = comment

    def add(self, *kids):
        self.children.extend(kids)
        return self

    def emit(self, px, py):
        o = {"name": self.name}
        if self.comment:
            o["comment"] = self.comment
        if not self.active:
            o["active"] = False
        o["rect"] = [round(self.cx - px, 1), round(self.cy - py, 1), self.w, self.h]
        if self.components:
            o["components"] = self.components
        if self.children:
            o["children"] = [c.emit(self.cx, self.cy) for c in self.children]
        return o


def image(sprite=None, color=None, raycast=False, aspect=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    c["raycastTarget"] = raycast
    if aspect:
        c["preserveAspect"] = True
    return c


def text(t, size, color=INK, align="center", outline=False, fit=None, overflow="wrap"):
    """A UI text; with `fit` (the smallest size) the size gives way until the text fits its box.
    Numbers take overflow="shrink": they stay on one line."""
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "align": align}
    if fit:
        c["bestFit"] = True
        c["minSize"] = fit
    if overflow != "wrap":
        c["overflow"] = overflow
    if outline:
        c["outline"] = True
        c["outlineColor"] = "#02070d"
    return c


def number(size, color, align, outline=False):
    """A count the menu fills in: one line, down to 40 % of its size for the widest 32-bit value."""
    return text("0", size, color, align, outline, fit=round(size * 0.4), overflow="shrink")


def fitted(size):
    """The smallest size of a label or a name: the longest language gives way this far."""
    return round(size * 0.6)


def bind(obj, comp, op):
    return {"object": obj, "component": comp, "op": op}


def menu_op(op):
    return bind("Menu", "Menu", op)


CLICK = menu_op("SelectSound")


def button(*bindings):
    return {"type": "Button", "onClick": list(bindings)}


def anim(tracks, length, loop=False, auto=False):
    c = {"type": "Animation", "clip": {"length": length, "loop": loop, "tracks": tracks}}
    if auto:
        c["playAutomatically"] = True
    return c


def track(target, prop, keys):
    return {"target": target, "property": prop, "keys": keys}


def label(name, cx, cy, w, h, key, size, color=INK, align="center", outline=False):
    """A fixed text in the game language."""
    return Ui(name, cx, cy, w, h, [text(TEXTS[key][1], size, color, align, outline, fit=fitted(size)), localised(key)])


def focus_first(ui):
    """Marks a button as where the focus of a gamepad or the arrow keys goes first in its view."""
    for c in ui.components:
        if c["type"] == "Button":
            c["defaultFocus"] = True
    return ui


def text_button(name, cx, cy, w, h, sprite, key, size, bindings, ink=DARK):
    return Ui(name, cx, cy, w, h, [image(sprite, raycast=True), button(*bindings)], [
        label(name + " Texto", cx, cy, w - 30, h - 20, key, size, ink, outline=(ink != DARK)),
    ])


def overlay_dim(name):
    # Full screen and a raycast target: while an overlay is open nothing behind it takes a tap.
    return Ui(name, 540, 960, 1080, 1920, [image(color=DIM, raycast=True)])


def close_button(name, cx, cy, panel, opener):
    # The opener's clip keeps its panel shown while it runs: stop it first, or a quick close
    # would be undone.
    return Ui(name, cx, cy, 140, 140, [image("icon_close", raycast=True, aspect=True),
                                       button(CLICK, bind(opener, "Animation", "Stop"),
                                              bind(panel, "Animation", "Play"))])


def open_clip(panel, card):
    """Shows `panel` and lets its card grow into place."""
    return anim([track(panel, "active", [[0, 1]]),
                 track(card, "scale", [[0, 0.86], [0.12, 1.03], [0.2, 1]])], 0.2)


HIDE_SELF = anim([track("", "active", [[0, 0]])], 0.01)


# --- the capsules of the shop: select op, sprite, display name, buy op, price ---

CAPSULES = [
    ("Capsula1", "cap1", "Re-12", None, None),
    ("Capsula2", "cap2", "Apotx-18", "ComprarCapsula2", 200),
    ("Capsula3", "cap3", "S4-98", "ComprarCapsula3", 350),
    ("Capsula4", "cap4", "Tex-1l", "ComprarCapsula4", 420),
    ("Capsula5", "cap5", "Fortex-18", "ComprarCapsula5", 600),
    ("Spada", "spada", "Lagenda", "ComprarEspada", 850),
    ("SFera", "sfera", "Golden Rx-19", "ComprarEsfera", 1000),
]


# --- main screen ---

def top_bar():
    return [
        Ui("Button Sonido", 95, 105, 150, 150, [image("icon_sound_on", raycast=True, aspect=True),
                                                button(menu_op("Sonido"), CLICK)]),
        # Hiding the music object silences its source; showing it again restarts the music.
        Ui("Button Musica", 260, 105, 150, 150, [image("icon_music_on", raycast=True, aspect=True),
                                                 button(menu_op("Musica"), CLICK)]),
        Ui("Titulo", 622, 105, 540, 150, [text("PYXALO", 112, CYAN, outline=True, fit=fitted(112))]),
        Ui("Button Compartir", 985, 105, 150, 150, [image("icon_share", raycast=True, aspect=True),
                                                    {"type": "compartirPunto"},
                                                    button(CLICK, bind("Button Compartir", "compartirPunto",
                                                                       "takeScreenShotAndShare"))]),
    ]


def stats_cards():
    coins = Ui("CoinsCard", 270, 355, 510, 300, [image("panel")], [
        label("CoinsLabel", 270, 245, 440, 60, "coins", 44, MUTED),
        Ui("CoinIcon", 145, 375, 130, 130, [image("icon_coin", aspect=True)]),
        Ui("MonedasTxt", 350, 375, 270, 130, [number(96, GOLD, "left", outline=True)]),
    ])
    medals = ["medal_gold", "medal_silver", "medal_bronze"]
    rows = []
    for i in range(3):
        y = 318 + i * 74
        rows.append(Ui("Medalla %d" % (i + 1), 640, y, 56, 70, [image(medals[i], aspect=True)]))
        rows.append(Ui("Record%dTxt" % (i + 1), 855, y, 330, 70, [number(56, INK, "right")]))
    records = Ui("RecordsCard", 810, 355, 510, 300, [image("panel")], [
        label("RecordsLabel", 810, 245, 440, 60, "records", 44, MUTED),
    ] + rows)
    return [coins, records]


def showcase():
    holder_y = 770
    return Ui("Vitrina", 220, 745, 410, 440, [image("panel")], [
        Ui("Brillo", 220, holder_y, 360, 360, [image("particle_dot", color="#5ef2e070")]),
        Ui("CapsuleHolder", 220, holder_y, 240, 300, [
            # One float when the menu opens: a menu that keeps moving is drawn again every frame.
            anim([track("", "position", [[0, 0, 25], [1.2, 0, 10], [2.4, 0, 25]])], 2.4, loop=False, auto=True),
        ], [
            Ui("ShowCapsule", 220, holder_y, 200, 280, [
                image("cap1", aspect=True),
                anim([track("", "scale", [[0, 0.6], [0.14, 1.15], [0.28, 1]])], 0.28),
            ]),
        ]),
        Ui("CapsulaName", 220, 915, 390, 70, [text(TEXTS["your_capsule"][1], 48, CYAN, outline=True, fit=fitted(48)),
                                              localised("your_capsule")]),
    ])


def level_buttons():
    out = []
    levels = [(1, "#5ef2e0", "virus_green"), (2, "#c07bff", "virus_purple"), (3, "#ff8a3d", "virus_red")]
    for n, accent, virus in levels:
        y = 595 + (n - 1) * 150
        level = Ui("Button Nivel %d" % n, 750, y, 600, 140,
                   [image("mana_frame", raycast=True), button(CLICK, menu_op("JugarGame%d" % n))], [
            Ui("Nivel %d Virus" % n, 525, y, 100, 100, [image(virus, aspect=True)]),
            # Clear of the number: a long word gives way in size instead of running into it.
            label("Nivel %d Texto" % n, 715, y, 250, 100, "level", 60, INK, "left", outline=True),
            Ui("Nivel %d Numero" % n, 890, y, 80, 100, [text(str(n), 80, accent, outline=True)]),
            Ui("Nivel %d Jugar" % n, 985, y, 100, 100, [image("icon_play", aspect=True)]),
        ])
        out.append(focus_first(level) if n == 1 else level)
    return out


MARK = bind("ShopPanel", "MarcaCapsula", "Marcar")


def shop():
    cards = []
    for i, (select_op, sprite, name, buy_op, price) in enumerate(CAPSULES):
        # Four narrow cards above three wide ones: the long names sit in the second row.
        if i < 4:
            cx, cy, w = 540 + (i - 1.5) * 256, 1232, 246
        else:
            cx, cy, w = 540 + (i - 5) * 340, 1532, 328
        n = i + 1
        # The name on top, the picture in the middle, the price at the foot: the foot is the only
        # place that buys, and a tap anywhere else never spends a coin.
        card = Ui("Capsula %d" % n, cx, cy, w, 280,
                  [image("button_dark", raycast=True), button(menu_op(select_op), MARK)], [
            Ui("Capsula %d Marca" % n, cx, cy, w + 14, 294, [image("card_mark")], active=False),
            Ui("Capsula %d Nombre" % n, cx, cy - 106, w - 16, 50, [text(name, 38, INK, fit=fitted(38))]),
            Ui("Capsula %d Imagen" % n, cx, cy - 18, 120, 124, [image(sprite, aspect=True)]),
        ])
        if buy_op is None:
            # The first capsule is never bought; its tag is shown on every refresh, so it is a badge
            # that takes no taps.
            tag = Ui("PriceTag %d" % n, cx, cy + 96, 156, 56, [image(color="#2ed573")], [
                label("PriceTag %d Texto" % n, cx, cy + 96, 152, 54, "free", 40, DARK),
            ])
        else:
            # While the capsule is not owned its card neither selects nor buys: the veil takes the
            # tap and points at the price, which is a button of its own. Once owned, all of it
            # hides and the card selects.
            tag = Ui("PriceTag %d" % n, cx, cy, w, 280, [
                anim([track("Comprar %d" % n, "scale", [[0, 1], [0.1, 1.14], [0.22, 0.96], [0.32, 1]])], 0.32),
            ], [
                # The whole card, so that no edge of it is left to select a capsule not owned.
                Ui("PriceTag %d Velo" % n, cx, cy, w, 280,
                   [image(color="#02060c80", raycast=True),
                    button(CLICK, bind("PriceTag %d" % n, "Animation", "Play"))]),
                Ui("Comprar %d" % n, cx, cy + 86, w - 26, 92,
                   [image("price_tag", raycast=True), button(menu_op(buy_op), MARK)], [
                    Ui("Comprar %d Moneda" % n, cx - 62, cy + 86, 52, 52, [image("icon_coin", aspect=True)]),
                    Ui("Comprar %d Precio" % n, cx + 26, cy + 86, 124, 64,
                       [text(str(price), 46, "#3a2500", overflow="shrink")]),
                ]),
            ])
        card.add(tag)
        cards.append(card)
    # Between the two rows of capsules, where the tap was, and clear of the shop's title.
    toast = Ui("NoCoinsToast", 540, 1382, 760, 100, [image(color="#c0303ee8")], [
        label("NoCoinsToast Texto", 540, 1382, 740, 90, "no_coins", 48, "#ffffff", outline=True),
    ], active=False)
    return Ui("ShopPanel", 540, 1350, 1050, 700, [
        image("panel"),
        {"type": "MarcaCapsula", "marcas": ["Capsula %d Marca" % (i + 1) for i in range(len(CAPSULES))]},
        # Played by the menu when the coins do not reach a price.
        anim([track("NoCoinsToast", "active", [[0, 1], [1.6, 0]]),
              track("NoCoinsToast", "scale", [[0, 0.7], [0.1, 1.08], [0.18, 1]])], 1.6),
    ], [label("ShopTitulo", 540, 1050, 900, 70, "shop", 52, GOLD, outline=True)] + cards + [toast])


def bottom_bar():
    """Characters, achievements and the two web pages, in one row of large controls."""
    y = 1822
    out = []
    row = [("Button Personajes", "char_rich", "characters", bind("CharactersScreen", "Animation", "Play"), "button"),
           ("Button Logros", "trophy_on", "achievements", bind("AchievementsScreen", "Animation", "Play"), "button"),
           ("Button Privacidad", None, "privacy", menu_op("OpenUrl"), "button_dark"),
           ("Button Desarrollador", None, "developer", menu_op("TesterBrelo"), "button_dark")]
    for i, (name, icon, key, action, sprite) in enumerate(row):
        cx = 540 + (i - 1.5) * 262
        ink = DARK if sprite == "button" else INK
        kids = []
        if icon:
            kids.append(Ui(name + " Icono", cx, y - 28, 84, 84, [image(icon, aspect=True)]))
            kids.append(label(name + " Texto", cx, y + 42, 244, 56, key, 40, ink))
        else:
            kids.append(label(name + " Texto", cx, y, 244, 120, key, 40, ink))
        out.append(Ui(name, cx, y, 254, 150, [image(sprite, raycast=True), button(CLICK, action)], kids))
    return out


# --- overlays ---

def characters_screen():
    models = [("stand", "char_rich"), ("guerrero", "char_murk"), ("mago", "char_malgar")]
    confirmed = label("Confirmado", 540, 1300, 600, 70, "selected", 48, CYAN)
    confirmed.active = False  # shown for a moment by each confirmation
    card = Ui("CharactersCard", 540, 960, 980, 1240, [image("panel")], [
        label("CharactersTitulo", 490, 445, 760, 100, "choose_hero", 60, GOLD, outline=True),
        close_button("Button CerrarPersonajes", 955, 430, "CharactersPanel", "CharactersScreen"),
        Ui("Pedestal", 540, 1120, 560, 90, [image("particle_dot", color="#5ef2e066")]),
        Ui("Aura", 540, 880, 620, 620, [image("particle_dot", color="#4fa3ff40")]),
    ] + [Ui(obj, 540, 870, 440, 484, [image(sprite, aspect=True)], active=(obj == "stand"))
         for obj, sprite in models] + [
        Ui("Button Atras", 150, 870, 160, 160, [image("icon_left", raycast=True, aspect=True),
                                               button(CLICK, bind("CharactersScreen", "selectPlayer", "Atras"))]),
        Ui("Button Siguiente", 930, 870, 160, 160, [image("icon_right", raycast=True, aspect=True),
                                                   button(CLICK, bind("CharactersScreen", "selectPlayer", "Siguiente"))]),
        Ui("NombrePlayer", 540, 1215, 700, 110, [
            text("Rich", 88, INK, outline=True, fit=fitted(88)),
            # Confirming flashes the name and shows the confirmation under it.
            anim([track("", "scale", [[0, 1], [0.12, 1.3], [0.3, 1]]),
                  track("", "color", [[0, 1, 0.83, 0.3, 1], [0.6, 0.91, 0.96, 1, 1]]),
                  track("Confirmado", "active", [[0, 1], [1.4, 0]])], 1.4),
        ], [confirmed]),
        focus_first(text_button("Button Seleccionar", 540, 1440, 520, 160, "button", "select", 60,
                                [CLICK, bind("CharactersScreen", "selectPlayer", "Seleccionar")])),
    ])
    panel = Ui("CharactersPanel", 540, 960, 1080, 1920, [HIDE_SELF], [overlay_dim("CharactersDim"), card],
               active=False)
    return Ui("CharactersScreen", 540, 960, 1080, 1920, [
        open_clip("CharactersPanel", "CharactersCard"),
        {"type": "selectPlayer", "stand": "stand", "guerrero": "guerrero", "mago": "mago",
         "textAniName": "NombrePlayer", "namePlayer": "NombrePlayer"},
    ], [panel], comment="Opens the character carousel; carries the carousel itself.")


def achievements_screen():
    rows = [("princi", "Principiante", "120 puntos"), ("gue", "Guerrero", "200 puntos"),
            ("pro", "Profesional", "250 puntos"), ("leye", "Leyenda", "400 puntos"), ("ase", None, None)]
    kids = [
        Ui("tituloEncabezado", 500, 245, 760, 90, [text("Logros conseguidos (0/5)", 50, GOLD, outline=True,
                                                        fit=fitted(50))]),
        close_button("Button CerrarLogros", 955, 235, "AchievementsPanel", "AchievementsScreen"),
    ]
    for i, (short, key, points) in enumerate(rows):
        y = 440 + i * 285
        kids.append(Ui("Fila %s" % short, 540, y, 920, 240, [image(color="#0b1a2bd0")]))
        kids.append(Ui("Corona %s" % short, 160, y - 5, 130, 116, [image("crown_off", aspect=True)]))
        kids.append(Ui("Trofeo %s" % short, 310, y, 120, 132, [image("trophy_off", aspect=True)]))
        if key:
            kids.append(label("Nombre %s" % short, 690, y - 42, 580, 80, key, 56, INK, "left"))
            kids.append(Ui("Puntos %s" % short, 690, y + 45, 580, 64,
                           [text(points, 44, GOLD, "left", fit=fitted(44)), same_everywhere(points)]))
        else:
            kids.append(Ui("tituloAsesino", 690, y - 50, 580, 80, [text("Asesino", 56, INK, "left", fit=fitted(56))]))
            kids.append(Ui("tituloAsesinoConteni", 690, y + 40, 580, 110, [text("", 40, GOLD, "left", fit=fitted(40))]))
    card = Ui("AchievementsCard", 540, 970, 1010, 1660, [image("panel")], kids)
    panel = Ui("AchievementsPanel", 540, 960, 1080, 1920, [
        HIDE_SELF,
        # Built when the screen is first opened, from the store as it is then.
        {"type": "logro", "crowoff": "crown_off", "crowOn": "crown_on", "trofeOff": "trophy_off",
         "trofeOn": "trophy_on", "tituloAsesinoConteni": "tituloAsesinoConteni", "tituloAsesino": "tituloAsesino",
         "tituloEncabezado": "tituloEncabezado"},
    ], [overlay_dim("AchievementsDim"), card], active=False)
    return Ui("AchievementsScreen", 540, 960, 1080, 1920, [open_clip("AchievementsPanel", "AchievementsCard")],
              [panel], comment="Opens the achievements screen.")


def daily_bonus():
    card = Ui("BonusCard", 540, 960, 880, 1080, [
        image("panel"),
        # After a claim: the control goes (one offer, one bonus) and the amount pops.
        anim([track("Button Reclamar", "active", [[0, 0]]),
              track("setCoindTxt", "scale", [[0, 1.6], [0.25, 1]])], 0.25),
    ], [
        label("BonusTitulo", 540, 520, 800, 100, "daily_bonus", 68, GOLD, outline=True),
        label("BonusSubtitulo", 540, 615, 800, 70, "gift", 44, MUTED),
        Ui("BonusBrillo", 540, 850, 440, 440, [image("particle_dot", color="#ffd34d55")]),
        Ui("BonusRegalo", 540, 850, 300, 300, [
            image("icon_gift", aspect=True),
            anim([track("", "scale", [[0, 1], [0.6, 1.08], [1.2, 1]]),
                  track("", "rotation", [[0, 0], [0.3, -4], [0.9, 4], [1.2, 0]])], 1.2, loop=False, auto=True),
        ]),
        Ui("BonusMoneda", 430, 1120, 110, 110, [image("icon_coin", aspect=True)]),
        Ui("setCoindTxt", 590, 1120, 220, 120, [text("?", 96, GOLD, "left", outline=True, fit=fitted(96),
                                                     overflow="shrink")]),
        text_button("Button Reclamar", 540, 1320, 480, 160, "button", "claim", 60,
                    [CLICK, bind("DailyBonus", "diaBonifi", "RecivirRecompensa"),
                     bind("BonusCard", "Animation", "Play")]),
    ])
    panel = Ui("DayRewars", 540, 960, 1080, 1920, [], [overlay_dim("BonusDim"), card], active=False)
    return Ui("DailyBonus", 540, 960, 1080, 1920, [
        {"type": "diaBonifi", "DayRewars": "DayRewars", "setCoindTxt": "setCoindTxt"},
    ], [panel], comment="The daily bonus; the panel waits hidden until the bonus is offered.")


def exit_panel():
    card = Ui("ExitCard", 540, 960, 880, 640, [image("panel")], [
        label("ExitPregunta", 540, 830, 800, 120, "exit_question", 64, INK, outline=True),
        text_button("Button Salir", 325, 1080, 350, 160, "button_dark", "exit", 56, [CLICK, menu_op("Salir")], INK),
        focus_first(text_button("Button Cancelar", 755, 1080, 350, 160, "button", "stay", 56,
                                [CLICK, bind("exitpanel", "Animation", "Play")])),
    ])
    return Ui("exitpanel", 540, 960, 1080, 1920, [HIDE_SELF], [overlay_dim("ExitDim"), card], active=False)


def canvas_children():
    kids = [Ui("Fondo", 540, 960, 1080, 1920, [image("bg_menu")])]
    kids += top_bar()
    kids += stats_cards()
    kids.append(showcase())
    kids += level_buttons()
    kids.append(shop())
    kids += bottom_bar()
    kids += [characters_screen(), achievements_screen(), daily_bonus(), exit_panel()]
    return kids


def menu_component():
    c = {"type": "Menu",
         "musicaSalida": "musicaIni",
         "iniMusica": ["music_menu1", "music_menu2"],
         "monedasInsufi": "ShopPanel",
         "showCapAni": "ShowCapsule",
         "capsulaName": "CapsulaName"}
    for _, sprite, _, _, _ in CAPSULES:
        c[sprite] = sprite
    c.update({
        "moneyTotalTxt": "MonedasTxt",
        "imageMoney": ["PriceTag %d" % (i + 1) for i in range(len(CAPSULES))],
        "sonidOn": "icon_sound_on", "sonidOff": "icon_sound_off",
        "musicaOn": "icon_music_on", "musicaOff": "icon_music_off",
        "record1Txt": "Record1Txt", "record2Txt": "Record2Txt", "record3Txt": "Record3Txt",
        "musicaIni": "musicaIni",
        "oupuCompra": "SFX",
        "sonidoCompra": "buy",
        "selecClick": "click",
        "exitpanel": "exitpanel",
    })
    return c


def scene():
    canvas = {"name": "Canvas",
              "comment": "Its pivot sits at (0, 0): its children's positions are absolute reference pixels.",
              "components": [{"type": "RectTransform", "size": [1080, 1920], "pivot": [0, 0]}],
              "children": [k.emit(0, 0) for k in canvas_children()]}
    objects = [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 10, "background": "#050a12"}]},
        {"name": "Menu", "components": [menu_component(),
                                        # The switches show the stored flags from the start.
                                        # and the grid marks the stored capsule.
                                        {"type": "CallOnStart", "calls": [menu_op("ComproAudio"), MARK]}]},
        {"name": "musicaIni", "comment": "The menu music; shown exactly while the music flag is on, and it plays while shown.",
         "active": False,
         "components": [{"type": "AudioSource", "clip": "music_menu1", "loop": True, "volume": 0.7,
                         "playOnAwake": True}]},
        {"name": "SFX", "comment": "Buy, selection and click sounds.",
         "components": [{"type": "AudioSource", "volume": 0.9}]},
        {"name": "Recordatorio", "comment": "Schedules the return reminder when the game is left.",
         "components": [{"type": "NofiManager"}]},
        canvas,
    ]
    return {"comment": "The menu (scene 0). Generated by scripts/gen_menu.py; edit the script, not this file.",
            "clear": [0.02, 0.04, 0.07], "objects": objects}


def check_names(objects):
    seen = set()

    def walk(o):
        assert o["name"] not in seen, "two objects named " + o["name"]
        seen.add(o["name"])
        for c in o.get("children", []):
            walk(c)
    for o in objects:
        walk(o)
    return len(seen)


if __name__ == "__main__":
    generated.checking()
    s = scene()
    count = check_names(s["objects"])
    generated.finish({os.path.join(CONTENT, "scenes", "menu.json"): json.dumps(s, ensure_ascii=False, indent=1) + "\n"},
                     "gen_menu")
    print("menu: %d objects" % count)
