#!/usr/bin/env python3
"""Writes a second set of the game's pictures whose background and castle
hold see-through black: the game's own, with a scattering of black squares
(about a fifth of their pixels) in both. Pictures a player might drop in
look like this; they take the slower, blended road to the screen.

  bench/see_through_pictures.py OUT     (OUT/image/ is written)
"""

import os
import shutil
import sys

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
from picture_files import read_bmp, write_bmp  # noqa: E402


def main():
    out = os.path.join(sys.argv[1], "image")
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(os.path.join(TOP, "image"), out)
    for name in ("back.bmp", "castle.bmp"):
        w, h, rows = read_bmp(os.path.join(out, name))
        holed = lambda x, y: (0, 0, 0) if (x // 8 + y // 8) % 5 == 0 else rows[y][x]
        write_bmp(os.path.join(out, name), w, h, holed)


if __name__ == "__main__":
    main()
