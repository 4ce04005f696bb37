"""Picture files written and read by the tests, the benchmarks and the
tools: the BMPs and PNGs the game reads, each pixel given by a function
pixel(x, y) -> (r, g, b). The one writer of them in Python.

  write_bmp       24-bit BMP, as a picture a player puts in may be
  write_rle8_bmp  8-bit run-length encoded BMP (BI_RLE8), as the game's art is
  write_png       RGBA PNG, every pixel opaque
  read_bmp        either BMP back: (width, height, rows of (r, g, b))
"""

import struct
import zlib


def write_bmp(path, w, h, pixel):
    """A 24-bit BMP whose pixel (x, y) is pixel(x, y)."""
    row_size = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        data += row + bytes(row_size - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_rle8_bmp(path, w, h, pixel):
    """An 8-bit run-length encoded BMP (BI_RLE8) whose pixel (x, y) is
    pixel(x, y): runs of up to 255 pixels of one palette index, rows bottom
    up, each ended by 0, 0 and the last by 0, 1."""
    colours = sorted({pixel(x, y) for y in range(h) for x in range(w)})
    assert len(colours) <= 256, "%s: more than 256 colours" % path
    index = {c: i for i, c in enumerate(colours)}
    data = bytearray()
    for y in range(h - 1, -1, -1):
        x = 0
        while x < w:
            run = 1
            while x + run < w and run < 255 and pixel(x + run, y) == pixel(x, y):
                run += 1
            data += bytes((run, index[pixel(x, y)]))
            x += run
        data += bytes((0, 1 if y == 0 else 0))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(data), 2835, 2835, len(colours), 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def write_png(path, w, h, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y) with full alpha."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixel(x, y)) + b"\xff"

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw)))
                + chunk(b"IEND", b""))


def read_bmp(path):
    """A BMP the writers above write, back: (width, height, rows), each row
    a list of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    header, w, h, _, bits, compression = struct.unpack("<IiiHHI", data[14:34])
    if bits == 24 and compression == 0:
        stride = (w * 3 + 3) & ~3
        rows = []
        for y in range(h):
            at = offset + (h - 1 - y) * stride
            rows.append([tuple(data[at + 3 * x:at + 3 * x + 3][::-1]) for x in range(w)])
        return w, h, rows
    assert bits == 8 and compression == 1, "%s: neither a 24-bit nor a run-length encoded 8-bit BMP" % path
    counted = struct.unpack("<I", data[46:50])[0] or 256
    start = 14 + header
    palette = [tuple(data[start + 4 * i:start + 4 * i + 3][::-1]) for i in range(counted)]
    rows = [[palette[0]] * w for _ in range(h)]
    x, y, at = 0, h - 1, offset
    while at + 1 < len(data):
        count, what = data[at], data[at + 1]
        at += 2
        if count:
            for _ in range(count):
                rows[y][x] = palette[what]
                x += 1
        elif what == 0:
            x, y = 0, y - 1
        elif what == 1:
            break
        elif what == 2:
            x, y, at = x + data[at], y - data[at + 1], at + 2
        else:
            for i in range(what):
                rows[y][x] = palette[data[at + i]]
                x += 1
            at += what + (what & 1)
    return w, h, rows
