#!/usr/bin/python3
"""Renders the font strike of the browser's version: every character the
game writes (printable ASCII, the kanji of its record, 記録, and the error
box's エラー and 何らかのエラー), at 16 pixels, without anti-aliasing, white
on clear pixels, in one row; and the place and advance of each. FreeType
renders it, through Pillow, as SDL_ttf renders the desktop's text.

  make_font_strike.py FONT.ttf OUT     (writes OUT/font.png and OUT/font.json)
"""

import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

CHARACTERS = [chr(c) for c in range(0x20, 0x7F)] + list("記録エラー何らかの")
SIZE = 16


def main():
    font = ImageFont.truetype(sys.argv[1], SIZE)
    out = sys.argv[2]
    ascent, descent = font.getmetrics()
    height = ascent + descent
    glyphs, left = {}, 0
    for c in CHARACTERS:
        advance = int(round(font.getlength(c)))
        glyphs[c] = [left, advance]
        left += advance
    strike = Image.new("1", (left, height), 0)
    draw = ImageDraw.Draw(strike)
    draw.fontmode = "1"  # one bit a pixel: no anti-aliasing
    for c, (x, _) in glyphs.items():
        draw.text((x, 0), c, font=font, fill=1)
    white = Image.new("RGBA", strike.size, (255, 255, 255, 0))
    white.putalpha(strike.convert("L"))
    os.makedirs(out, exist_ok=True)
    white.save(os.path.join(out, "font.png"), optimize=True)
    with open(os.path.join(out, "font.json"), "w", encoding="utf-8") as f:
        json.dump({"height": height, "glyphs": glyphs}, f, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
