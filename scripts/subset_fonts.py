#!/usr/bin/python3
"""Cuts the Latin, Greek and Cyrillic faces the game draws most of its texts with out of Debian's
Noto Sans CJK collections (fonts-noto-cjk, SIL Open Font License 1.1).

A collection face holds 65,535 glyphs, and FreeType keeps about 2.7 MB of its tables in memory for
each face opened; a cut of the same face with only these scripts keeps 0.2 MB and draws those
letters exactly as the whole face does (same outlines, same metrics). Texts with anything else
(Japanese, Chinese, Korean) are drawn with the whole face.

Run again when fonts-noto-cjk changes:  /usr/bin/python3 scripts/subset_fonts.py
(needs python3-fonttools)."""
import pathlib

from fontTools import subset

SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-{}.ttc"
INDEX = 0  # the collection's first face, the one the game opens
# Basic Latin to Latin Extended-B, IPA and spacing modifiers, combining marks, Greek, Cyrillic and
# its supplement, Latin Extended Additional (Vietnamese), general punctuation, super- and
# subscripts, currency, letterlike symbols, number forms, arrows, mathematical operators,
# geometric shapes, miscellaneous symbols, dingbats.
RANGES = [(0x0020, 0x036F), (0x0370, 0x03FF), (0x0400, 0x052F), (0x1E00, 0x1EFF), (0x2000, 0x218F),
          (0x2190, 0x22FF), (0x25A0, 0x27BF)]

out_dir = pathlib.Path(__file__).resolve().parent.parent / "content" / "fonts"
out_dir.mkdir(exist_ok=True)
for weight in ("Regular", "Bold"):
    options = subset.Options()
    options.font_number = INDEX
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    font = subset.load_font(SOURCE.format(weight), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for lo, hi in RANGES for c in range(lo, hi + 1)])
    subsetter.subset(font)
    target = out_dir / f"latin-{weight.lower()}.otf"
    subset.save_font(font, str(target), options)
    print(target, target.stat().st_size, "bytes")
