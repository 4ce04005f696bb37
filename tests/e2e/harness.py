"""Plays the real game in a private X server: Xvfb with openbox, real key
events through xdotool, screenshots read pixel by pixel.

Each test case gets its own X server and its own working folder, with the
fixture pictures (tests/fixture/) that every end-to-end harness plays with.
The steps that the desktop's and Windows' tests share stand here once.
Nothing waits a fixed time for something it can see: every wait polls what
it needs with a deadline, and says what it saw last when the deadline passes.
"""

import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
sys.path.insert(0, os.path.join(HERE, "..", "fixture"))
from cpu_sampling import cpu_seconds  # noqa: E402
from fixture import COLOURS, PICTURES, SCREEN, write_pictures  # noqa: E402,F401
import processes  # noqa: E402
from waiting import wait_for  # noqa: E402,F401
from xsession import WindowGone, XSession  # noqa: E402

GAME = os.environ.get("PELMORA_BINARY", "")
# What runs the game, if anything does: "wine" for the Windows build,
# Debian's user-mode QEMU for another architecture's.
RUNNER = shlex.split(os.environ.get("PELMORA_RUNNER", ""))
EMULATED = bool(RUNNER) and os.path.basename(RUNNER[0]).startswith("qemu-")
# Whether the game runs over sdl2-compat, from the folder PELMORA_SDL2_COMPAT
# names, rather than the system's SDL2 (tools/desktop-tests.sh compat).
OVER_SDL2_COMPAT = os.environ.get("PELMORA_OVER_SDL2_COMPAT") == "1"


def command(binary, env):
    """How to start a Linux program with the environment `env`: under QEMU,
    what is preloaded into it is given to QEMU to give to the program, not
    preloaded into QEMU itself."""
    preload = env.pop("LD_PRELOAD", None) if EMULATED else None
    return RUNNER + (["-E", "LD_PRELOAD=" + preload] if preload else []) + [binary]

BACK = COLOURS["back"]
CASTLE = COLOURS["castle"]
TITLE = COLOURS["title"]
CURSOR = COLOURS["cursor"]
WEIGHTS = COLOURS["weights"]
ENEMIES = COLOURS["enemies"]
LABELS = COLOURS["labels"]
BLUE = COLOURS["blue"]
WHITE = COLOURS["white"]
BLACK = COLOURS["black"]


def half(colour):
    """What the half tint (128/255) makes of a colour."""
    return tuple(c * 128 // 255 for c in colour)


def near(a, b, tolerance=1):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


# ---- The game ----------------------------------------------------------------

# How the tests count the frames a game runs: a library preloaded into the
# game on Linux, a build of it for Windows; each keeps the number of frames
# so far that read the keys in a file (bench/present_probe.c,
# bench/windows_present_probe.cpp). A frame shown again (an expose) is not
# one.
FRAME_COUNTER = os.environ.get("PELMORA_FRAME_COUNTER", "")


class Game:
    """The game started in `folder`, in a process group of its own; what it
    prints is kept in files, so that a full pipe never holds it up.
    A wait for frames gives up after five seconds, or `frame_seconds` a
    frame where that is longer."""

    def __init__(self, x, folder, binary=None, extra_env=None, frame_seconds=0.1):
        self.x = x
        self.window = None
        self.frame_seconds = frame_seconds
        env = dict(x.env)
        if OVER_SDL2_COMPAT:
            assert os.environ.get("PELMORA_SDL2_COMPAT"), "PELMORA_SDL2_COMPAT names the folder of sdl2-compat"
            env["LD_LIBRARY_PATH"] = os.environ["PELMORA_SDL2_COMPAT"]
        env.update(extra_env or {})
        count, self.count_path = tempfile.mkstemp(prefix="pelmora-frames-")
        os.write(count, bytes(8))
        os.close(count)
        if RUNNER and not EMULATED:
            # What Wine makes of a path: on the drive that maps /.
            env["PELMORA_FRAME_COUNT"] = "Z:" + self.count_path.replace("/", "\\")
        else:
            env["PELMORA_FRAME_COUNT"] = self.count_path
            if FRAME_COUNTER:
                env["LD_PRELOAD"] = " ".join(filter(None, [FRAME_COUNTER, env.get("LD_PRELOAD")]))
        self.output = tempfile.TemporaryFile()
        self.process = processes.start(command(binary or GAME, env), cwd=folder, env=env, stdout=self.output,
                                       stderr=subprocess.STDOUT)

    def printed(self):
        """What the game has printed so far."""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def wait_for_window(self, timeout=10):
        """The game's window, shown and active."""
        try:
            self.window = self.x.wait_for_window("Pelmora", timeout, self.process)
        except RuntimeError as e:
            raise AssertionError("%s; the game printed %r" % (e, self.printed()))
        return self.window

    def shot(self):
        """The window's pixels, and between which moments (time.monotonic())
        they were read."""
        began = time.monotonic()
        try:
            data = self.x.screenshot_rgb(self.window)
        except WindowGone:
            # Made again since it was found (SDL's OpenGL renderer does so
            # when it cannot draw there): the one there now.
            self.wait_for_window()
            began = time.monotonic()
            data = self.x.screenshot_rgb(self.window)
        screen = Screen(data)
        screen.read_between = (began, time.monotonic())
        return screen

    def frames(self):
        """How many frames the game has run."""
        while True:
            with open(self.count_path, "rb") as f:
                first = f.read(8)
                f.seek(0)
                # Read twice alike: never one caught half rewritten.
                if first == f.read(8):
                    return int.from_bytes(first, "little")

    def wait_for_frames(self, count=2, timeout=None):
        """Until the game has run `count` more frames."""
        timeout = timeout or max(5, count * self.frame_seconds)
        start = self.frames()
        seen = [start]

        def shown():
            seen[0] = self.frames()
            return seen[0] >= start + count
        wait_for("%d frames run" % count, shown, timeout, every=0.01,
                 seen=lambda: "%d frames, the game %s" % (seen[0] - start, "running" if self.running() else
                                                         "ended with %s" % self.process.returncode))

    def hold(self, keys, frames=6):
        """Holds the keys ("x+Right") down together for `frames` frames the
        game runs: it moves by the frame, and a busy machine shows fewer a
        second. It returns once the game has run frames with them up, so that
        a read-back after it shows where the keys left things."""
        names = keys.split("+") if isinstance(keys, str) else list(keys)
        for k in names:
            self.x.key(k, True)
        try:
            self.wait_for_frames(frames)
        finally:
            for k in reversed(names):
                self.x.key(k, False)
        self.wait_for_frames(3)

    def press(self, key):
        """Held for a few frames, so that no snapshot misses it."""
        self.hold(key, 3)

    def close(self):
        self.x.close("Pelmora")

    def wait_end(self, timeout=5):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            processes.end(self.process)
            raise AssertionError("the game did not end within %.1f s" % timeout)

    def cpu_seconds(self):
        return cpu_seconds([self.process.pid])

    def running(self):
        return self.process.poll() is None

    def kill(self):
        processes.end(self.process, grace=1)
        self.output.close()
        if os.path.exists(self.count_path):
            os.remove(self.count_path)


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
        """Blue pixels from where the bars begin, along row y."""
        n, start = 0, SCREEN["barsFrom"]
        while start + n < 640 and self.at(start + n, y) == BLUE:
            n += 1
        return n

    def bars(self):
        """The castle's hit points' bar and the gauge's, in pixels."""
        return self.bar_length(SCREEN["hitPointsBar"]), self.bar_length(SCREEN["gaugeBar"])

    def frame_rate_shown(self):
        """The frame-rate text in the bottom-right corner, in white."""
        return self.count(WHITE, *SCREEN["frameRate"], 0) > 20

    def __repr__(self):
        return "a screen with the field %s, the title %s, the castle %s, bars %d and %d" % (
            (self.at(*SCREEN["field"]), self.at(*SCREEN["title"]), self.at(*SCREEN["castle"])) + self.bars())


def scaled_axis(size, game_size, blocks):
    """For each device pixel along an axis of `size` that shows `game_size`
    game pixels enlarged to `blocks` each and reduced smoothly (bilinear,
    pixel centres aligned, as SDL and the GPU reduce): the game pixels it
    is made of, each with its weight; one where it shows one exactly, two on
    a seam, the nearer weighing more."""
    enlarged = game_size * blocks
    made_of = []
    for i in range(size):
        # The centre of device pixel i, in the enlarged picture's pixels.
        at = Fraction((2 * i + 1) * enlarged, 2 * size) - Fraction(1, 2)
        low = max(0, min(enlarged - 1, math.floor(at)))
        high = max(0, min(enlarged - 1, low + 1))
        beyond = at - math.floor(at) if at > 0 else Fraction(0)
        if low // blocks == high // blocks or beyond == 0:
            made_of.append([(low // blocks, Fraction(1))])
        else:
            made_of.append([(low // blocks, 1 - beyond), (high // blocks, beyond)])
    return made_of


def read_blocks(data, side):
    """The game's screen from a window showing each game pixel as a block of
    side x side device pixels: every block must be of one colour."""
    stride = 640 * side * 3
    game_rows = []
    for gy in range(480):
        band = [data[(gy * side + i) * stride:(gy * side + i + 1) * stride] for i in range(side)]
        line = bytearray()
        for gx in range(640):
            pixel = band[0][gx * side * 3:gx * side * 3 + 3]
            for row in band:
                if row[gx * side * 3:(gx + 1) * side * 3] != pixel * side:
                    return None, "game pixel (%d, %d) is not a block of one colour" % (gx, gy)
            line += pixel
        game_rows.append(bytes(line))
    return Screen(b"".join(game_rows)), ""


# How far a seam pixel may stand from the two game pixels mixed by their
# weights: the GPU's linear filter weighs in steps of 1/256, rounded its own
# way.
SEAM_TOLERANCE = 3


def read_scaled(data, width, height):
    """The game's 640 x 480 screen as a window of width x height device
    pixels shows it, read back (8-bit RGB, row by row), and what is wrong
    with it, if anything: at a whole multiple, every game pixel must be a
    block of one colour; between, every device pixel made of one game
    pixel must show it exactly, and one on a seam must be the game pixels
    around it mixed by their weights, leaning to the nearer (a smoothed, a
    misplaced or a wrongly weighed pixel fails)."""
    if len(data) != width * height * 3:
        return None, "%d bytes, not a %d x %d window" % (len(data), width, height)
    blocks = -(-width // 640)
    if width == 640 * blocks and height == 480 * blocks:
        return read_blocks(data, blocks)
    across = [[(c, float(w)) for c, w in taps] for taps in scaled_axis(width, 640, blocks)]
    down = [[(r, float(w)) for r, w in taps] for taps in scaled_axis(height, 480, blocks)]
    pixel_at = lambda x, y: data[(y * width + x) * 3:(y * width + x) * 3 + 3]
    # Each game pixel as some device pixel shows it alone, and how far it may
    # be off: 0 where one shows it exactly.
    game = [[None] * 640 for _ in range(480)]
    off = [[0.0] * 640 for _ in range(480)]
    for y in range(height):
        if len(down[y]) != 1:
            continue
        gy = down[y][0][0]
        for x in range(width):
            if len(across[x]) != 1:
                continue
            gx = across[x][0][0]
            pixel = pixel_at(x, y)
            if game[gy][gx] is None:
                game[gy][gx] = pixel
            elif game[gy][gx] != pixel:
                return None, "game pixel (%d, %d) is not one colour: %r at (%d, %d), %r before" % (
                    gx, gy, tuple(pixel), x, y, tuple(game[gy][gx]))
    # Between some whole numbers (125 %) a game pixel may show only on seams:
    # it is what the seam that weighs it most leaves once its known
    # neighbours are taken out.
    while True:
        best = {}
        for y in range(height):
            for x in range(width):
                taps = [(r, c, wr * wc) for r, wr in down[y] for c, wc in across[x]]
                unknown = [(r, c, w) for r, c, w in taps if game[r][c] is None]
                if len(unknown) != 1:
                    continue
                r, c, w = unknown[0]
                if (r, c) not in best or best[(r, c)][0] < w:
                    best[(r, c)] = (w, x, y)
        if not best:
            break
        for (r, c), (w, x, y) in best.items():
            known = [(rr, cc, ww) for rr, wr in down[y] for cc, wc in across[x] for ww in [wr * wc]
                     if (rr, cc) != (r, c)]
            pixel = pixel_at(x, y)
            game[r][c] = bytes(min(255, max(0, round((pixel[ch] - sum(game[rr][cc][ch] * ww for rr, cc, ww in known))
                                                     / w))) for ch in range(3))
            off[r][c] = (SEAM_TOLERANCE + sum(off[rr][cc] * ww for rr, cc, ww in known)) / w
    if any(p is None for line in game for p in line):
        return None, "a game pixel shown nowhere"
    for y in range(height):
        for x in range(width):
            taps = [(r, c, wr * wc) for r, wr in down[y] for c, wc in across[x]]
            if len(taps) == 1:
                continue
            pixel = pixel_at(x, y)
            mixed = [sum(game[r][c][ch] * w for r, c, w in taps) for ch in range(3)]
            allowed = SEAM_TOLERANCE + sum(off[r][c] * w for r, c, w in taps)
            if any(abs(pixel[ch] - mixed[ch]) > allowed for ch in range(3)):
                return None, "seam pixel (%d, %d) %r is not the game pixels %r mixed by %s (%s)" % (
                    x, y, tuple(pixel), [tuple(game[r][c]) for r, c, _ in taps], ["%.3f" % w for _, _, w in taps],
                    ", ".join("%.1f" % m for m in mixed))
    return Screen(b"".join(b"".join(line) for line in game)), ""


def cursor_x(screen):
    found = screen.columns(CURSOR, SCREEN["markerRow"])
    return found[0] if found else None


def enemy_columns(screen, kind=0):
    return screen.columns(ENEMIES[kind], SCREEN["enemyRow"])


# What each screen shows of the fixture pictures.
def is_title(s):
    return s.at(*SCREEN["title"]) == TITLE and near(s.at(*SCREEN["field"]), half(BACK))


def is_play(s):
    return s.at(*SCREEN["field"]) == BACK


def is_result(s):
    return near(s.at(*SCREEN["field"]), half(BACK)) and s.at(*SCREEN["title"]) != TITLE


class GameTestCase(unittest.TestCase):
    """A private X server and a working folder with the fixture pictures."""

    def setUp(self):
        self.assertTrue(GAME, "PELMORA_BINARY names the game to test")
        # Each cleanup is set as its thing is made: a setUp that fails
        # half-way leaves nothing behind either.
        self.games = []
        self.addCleanup(self.end_games)
        self.x = XSession()
        self.addCleanup(self.x.stop)
        self.folder = tempfile.mkdtemp(prefix="pelmora-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.home = tempfile.mkdtemp(prefix="pelmora-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.x.env["HOME"] = self.home
        write_pictures(self.folder)

    def end_games(self):
        for g in self.games:
            g.kill()

    # How long a start may take to show its window.
    window_timeout = 10

    def start(self, folder=None, **kwargs):
        """The game started in `folder` (the fixture's by default), its window ready for keys."""
        g = Game(self.x, folder or self.folder, **kwargs)
        self.games.append(g)
        g.wait_for_window(self.window_timeout)
        return g

    def wait_until(self, game, test, timeout, every=0.25, what="the screen"):
        """The first screenshot that passes test, within timeout seconds."""
        last = ["no screenshot"]

        def passes():
            # A window being mapped again may be shot only in part.
            try:
                screen = game.shot()
            except (AssertionError, subprocess.CalledProcessError) as e:
                last[0] = "no whole screenshot (%s)" % e
                return None
            last[0] = repr(screen)
            return screen if test(screen) else None
        return wait_for(what, passes, timeout, every, lambda: last[0])

    def wait_for_title(self, game, timeout=5):
        return self.wait_until(game, lambda s: is_title(s) and s.frame_rate_shown(), timeout, what="the title")

    def start_play(self, game):
        """Z on the title, once the title's frames run."""
        self.wait_for_title(game)
        game.press("z")
        return self.wait_until(game, is_play, 3, what="play")

    def wait_while_away(self, game, timeout=5):
        """Until the window manager has given the focus to another window."""
        wait_for("the game's window losing the focus",
                 lambda: self.x.run("xdotool", "getactivewindow").strip() != game.window, timeout)

    # ---- What the desktop's and Windows' tests both check --------------------

    def assert_scaled_and_playing(self, x, game, width, height, on_the_title=True):
        """A fixed window of width x height device pixels showing the game's
        screen as the scale's rule asks (read_scaled): the title, its frames
        running, and Z starting a game; or, in play already, play."""
        geometry = x.geometry(game.window)
        self.assertEqual((geometry["Width"], geometry["Height"]), (width, height))
        hints = x.run("xprop", "-id", game.window, "WM_NORMAL_HINTS")
        self.assertIn("minimum size: %d by %d" % (width, height), hints)
        self.assertIn("maximum size: %d by %d" % (width, height), hints)
        last = ["no read-back"]

        def showing(test):
            def read():
                screen, why = read_scaled(x.screenshot_rgb(game.window), width, height)
                last[0] = why or repr(screen)
                return screen if screen is not None and test(screen) else None
            return read
        if on_the_title:
            wait_for("the title at %d x %d" % (width, height),
                     showing(lambda s: is_title(s) and s.frame_rate_shown()), 10, every=0.3, seen=lambda: last[0])
            game.press("z")
        wait_for("play at %d x %d" % (width, height), showing(lambda s: is_play(s) and s.frame_rate_shown()), 5,
                 every=0.3, seen=lambda: last[0])

    def assert_one_scale(self, x, width, height, **game):
        """One case of a scale test in the session x: the game (Game's own
        arguments) appears at width x height, not smaller and then grown
        (the size it had when the window manager framed it), shows the
        screen as the scale's rule asks, plays, and ends with 0. Ended and
        the session stopped whatever the case finds, so that the next case's
        copy is not a second."""
        shown_at = x.watch_windows()
        started = Game(x, self.folder, **game)
        try:
            started.wait_for_window(self.window_timeout)
            self.assertEqual(shown_at(started.window), (width, height), "the window appears at its size")
            self.assert_scaled_and_playing(x, started, width, height)
            started.close()
            self.assertEqual(started.wait_end(5), 0)
        finally:
            started.kill()
            x.stop()

    def assert_fixed_centred_window(self, game):
        """640 x 480, centred on the 1024 x 768 screen, neither resized nor maximised."""
        geometry = self.x.geometry(game.window)
        self.assertEqual((geometry["Width"], geometry["Height"]), (640, 480))
        # Centred: the frame is, so the client area sits a title bar lower.
        self.assertLessEqual(abs(geometry["Absolute upper-left X"] + 320 - 512), 4, "centred")
        self.assertLessEqual(abs(geometry["Absolute upper-left Y"] + 240 - 384), 30, "centred")
        hints = self.x.run("xprop", "-id", game.window, "WM_NORMAL_HINTS")
        self.assertIn("minimum size: 640 by 480", hints)
        self.assertIn("maximum size: 640 by 480", hints)

    def assert_title(self, s):
        """The darkened field, the title picture through whose black it shows, the frame rate."""
        self.assertTrue(near(s.at(*SCREEN["field"]), half(BACK)), s.at(*SCREEN["field"]))
        self.assertTrue(near(s.at(*SCREEN["castle"]), half(CASTLE)), s.at(*SCREEN["castle"]))
        self.assertEqual(s.at(*SCREEN["title"]), TITLE, "the title picture at full brightness")
        self.assertTrue(near(s.at(*SCREEN["seeThrough"]), half(BACK)), "black in the title picture is see-through")
        self.assertTrue(s.frame_rate_shown(), "the frame rate at the bottom right")

    def marker_at_rest(self, game, timeout=5):
        """Where the marker stands once it has stopped: the same column in
        two read-backs at least 0.2 s apart, a dozen frames. A key let go
        reaches a busy game a frame or two late, and it moves on meanwhile."""
        earlier = [game.shot()]
        seen = []

        def still():
            s = game.shot()
            seen[:] = [cursor_x(earlier[0]), cursor_x(s)]
            if s.read_between[0] - earlier[0].read_between[1] < 0.2:
                return None
            if seen[0] == seen[1] is not None:
                return (seen[1],)
            earlier[0] = s
            return None

        return wait_for("the marker at rest", still, timeout, every=0.05,
                        seen=lambda: "columns %s and %s" % tuple(seen) if seen else "no read-back")[0]

    def assert_marker_and_weight(self, game):
        """The marker one pixel a frame, three with X, and a heavy weight
        under it; where the marker stands. The keys are held for a number of
        frames shown; a key reaches the game a frame or two after it is
        pressed, and a busy machine lets it go a few frames late."""
        held = 60
        game.hold("Right", held)
        slow = self.marker_at_rest(game)
        self.assertTrue(held - 5 <= slow <= held + 30, "one pixel a frame for %d frames: %s" % (held, slow))
        game.hold("x+Right", held)
        fast = self.marker_at_rest(game) - slow
        self.assertTrue(3 * (held - 5) <= fast <= 3 * (held + 30),
                        "three pixels a frame with X for %d frames: %s" % (held, fast))
        marker = slow + fast
        game.press("z")
        heavy = lambda s: [x for x in range(640) if any(s.at(x, y) == WEIGHTS[2] for y in range(0, 200, 2))]
        s = self.wait_until(game, heavy, 3, every=0.05, what="a heavy weight falling")
        weight = heavy(s)
        self.assertEqual(weight[0], marker - 24, "under the marker")
        self.assertEqual(len(weight), 64)
        self.assertLess(s.bar_length(SCREEN["gaugeBar"]), 200, "the drop took from the gauge")
        return marker

    def play_until_the_castle_falls(self, game):
        """An idle game to its end: the result screen, its record in white."""
        self.start_play(game)
        s = self.wait_until(game, is_result, 150, every=0.5, what="the result screen")
        self.assertGreater(s.count(WHITE, *SCREEN["record"], 0), 30, "the record, in white")
        self.assertTrue(near(s.at(*SCREEN["underTheBars"]), half(BACK)), "no bars on the result screen")
        self.assertIsNone(cursor_x(s), "no marker")
        return s
