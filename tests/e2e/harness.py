"""Plays the real game in a private X server: Xvfb with openbox, real key
events through xdotool, screenshots read pixel by pixel.

Each test case gets its own X server and its own working folder, with
pictures made here in flat, distinct colours so that every sprite, and its
half-brightness tint, can be told from a single pixel.
"""

import os
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xsession import XSession  # noqa: E402

GAME = os.environ.get("PELMORA_BINARY", "")
# What runs the game, if anything does: "wine" for the Windows build.
RUNNER = shlex.split(os.environ.get("PELMORA_RUNNER", ""))

# Fixture colours, and what the half tint (128/255) makes of them.
BACK = (200, 120, 40)
CASTLE = (60, 200, 200)
TITLE = (250, 250, 60)
CURSOR = (255, 0, 255)
WEIGHTS = [(0, 250, 0), (0, 200, 0), (0, 150, 0)]
ENEMIES = [(250, 0, 0), (200, 0, 0), (150, 0, 0)]
LABELS = [(180, 180, 180), (140, 140, 140)]
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def half(colour):
    return tuple(c * 128 // 255 for c in colour)


def near(a, b, tolerance=1):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


# ---- Pictures ------------------------------------------------------------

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


PICTURES = ["back.bmp", "castle.bmp", "title.bmp", "cursor.png", "weapon.png", "enemy.png", "gauge.png"]


def write_pictures(folder):
    image = os.path.join(folder, "image")
    os.makedirs(image, exist_ok=True)
    flat = lambda c: (lambda x, y: c)
    write_bmp(os.path.join(image, "back.bmp"), 640, 480, flat(BACK))
    write_bmp(os.path.join(image, "castle.bmp"), 100, 400, flat(CASTLE))
    write_bmp(os.path.join(image, "title.bmp"), 640, 480,
              lambda x, y: TITLE if 220 <= x < 420 and 120 <= y < 200 else BLACK)
    write_png(os.path.join(image, "cursor.png"), 16, 16, flat(CURSOR))
    write_png(os.path.join(image, "weapon.png"), 192, 32, lambda x, y: WEIGHTS[x // 64])
    write_png(os.path.join(image, "enemy.png"), 192, 64, lambda x, y: ENEMIES[x // 64])
    write_png(os.path.join(image, "gauge.png"), 160, 24, lambda x, y: LABELS[x // 80])
    return image


# ---- The game ----------------------------------------------------------------

class Game:
    def __init__(self, x, folder, binary=None, extra_env=None):
        self.x = x
        env = dict(x.env)
        env.update(extra_env or {})
        self.process = subprocess.Popen(RUNNER + [binary or GAME], cwd=folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = None

    def wait_for_window(self, timeout=10):
        try:
            self.window = self.x.wait_for_window("Pelmora", timeout, self.process)
        except RuntimeError as e:
            detail = self.process.stderr.read().decode() if self.process.poll() is not None else ""
            raise AssertionError("%s %s" % (e, detail))
        time.sleep(0.3)
        return self.window

    def shot(self):
        return Screen(self.x.screenshot_rgb(self.window))

    def hold(self, keys, seconds=0.1):
        self.x.hold(keys, seconds)

    def press(self, key):
        """Held for a few frames, so that no snapshot misses it."""
        self.hold(key, 0.1)

    def close(self):
        self.x.close("Pelmora")

    def wait_end(self, timeout=5):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the game did not end within %.1f s" % timeout)

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def running(self):
        return self.process.poll() is None

    def kill(self):
        if self.running():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        for pipe in (self.process.stdout, self.process.stderr):
            pipe.close()


class Screen:
    def __init__(self, data):
        assert len(data) == 640 * 480 * 3, "the window is not 640 x 480 (%d bytes)" % len(data)
        self.data = data

    def at(self, x, y):
        i = (y * 640 + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, colour, x0, y0, x1, y1, tolerance=1):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if near(self.at(x, y), colour, tolerance))

    def columns(self, colour, y, tolerance=1):
        return [x for x in range(640) if near(self.at(x, y), colour, tolerance)]

    def bar_length(self, y):
        """Blue pixels from column 90 on, along row y."""
        n = 0
        while 90 + n < 640 and self.at(90 + n, y) == BLUE:
            n += 1
        return n


class GameTestCase(unittest.TestCase):
    """A private X server and a working folder with the fixture pictures."""

    def setUp(self):
        self.assertTrue(GAME, "PELMORA_BINARY names the game to test")
        self.x = XSession()
        self.folder = tempfile.mkdtemp(prefix="pelmora-e2e-")
        self.home = tempfile.mkdtemp(prefix="pelmora-home-")
        self.x.env["HOME"] = self.home
        write_pictures(self.folder)
        self.games = []

    def tearDown(self):
        for g in self.games:
            g.kill()
        self.x.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    # How long a start may take to show its window.
    window_timeout = 10

    def start(self, **kwargs):
        g = Game(self.x, self.folder, **kwargs)
        self.games.append(g)
        g.wait_for_window(self.window_timeout)
        return g

    def wait_until(self, game, test, timeout, every=0.25):
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = game.shot()
            if test(screen):
                return screen
            time.sleep(every)
        self.fail("the screen never showed what was awaited")

    def start_play(self, game):
        game.press("z")
        return self.wait_until(game, lambda s: s.at(300, 5) == BACK, 3)
