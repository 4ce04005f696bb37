#!/usr/bin/env python3
"""Writes a second set of the game's pictures whose background and castle
hold see-through black: the game's own, with a scattering of black squares
(about a fifth of their pixels) in both. Pictures a player might drop in
look like this; they take the slower, blended road to the screen.

  bench/see_through_pictures.py OUT     (OUT/image/ is written)
"""

import os
import shutil
import struct
import sys

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def read_bmp24(path):
    data = open(path, "rb").read()
    offset = struct.unpack("<I", data[10:14])[0]
    w, h, _, bits = struct.unpack("<iiHH", data[18:30])
    assert bits == 24, path
    row = (w * 3 + 3) & ~3
    rows = [bytearray(data[offset + (h - 1 - y) * row:offset + (h - 1 - y) * row + w * 3]) for y in range(h)]
    return w, h, rows


def write_bmp24(path, w, h, rows):
    row = (w * 3 + 3) & ~3
    body = b"".join(bytes(rows[y]) + bytes(row - w * 3) for y in range(h - 1, -1, -1))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def main():
    out = os.path.join(sys.argv[1], "image")
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(os.path.join(TOP, "image"), out)
    for name in ("back.bmp", "castle.bmp"):
        w, h, rows = read_bmp24(os.path.join(out, name))
        for y in range(h):
            for x in range(w):
                if (x // 8 + y // 8) % 5 == 0:
                    rows[y][x * 3:x * 3 + 3] = b"\0\0\0"
        write_bmp24(os.path.join(out, name), w, h, rows)


if __name__ == "__main__":
    main()
