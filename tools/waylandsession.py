"""A private Wayland session for driving the real game as a native Wayland
client: weston, a real compositor, on its X11 backend inside an Xvfb of its
own (weston's headless backend has no seat, and SDL's Wayland driver will
not start without one), at a whole output scale. Its clients see that
Xvfb at DISPLAY beside weston's socket, as Xwayland stands beside every
GNOME and KDE session. Keys are real key events
to weston's window, which weston hands to the client that has the
keyboard's focus; what a player sees is the compositor's own screenshot
(weston-screenshooter, which --debug allows).

Everything it starts ends with it, or with its starter (processes.py).
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

import processes
from xsession import XSession

SOCKET = "pelmora-wayland"
# weston.ini: a plain picture (no panel, no animation, a background of one
# colour the game never draws), and the keyboard's layout.
CONFIG = """[core]
idle-time=0
[shell]
panel-position=none
animation=none
startup-animation=none
background-color=0xff102030
locking=false
[keyboard]
keymap_layout={layout}
"""
BACKGROUND = (0x10, 0x20, 0x30)


class WaylandSession:
    """weston at `scale`, its output `size` ("WIDTHxHEIGHT") in the
    session's units, with the keyboard `layout` (X's and weston's).

    weston places a new window at a random place, from the C library's
    unseeded random(), so the same place in every run for one size of
    output: at 960 x 720 the game's first window stands 166 units from the
    top, its title bar wholly in sight."""

    def __init__(self, scale, size="960x720", layout="us", timeout=20):
        self.scale = scale
        self.width, self.height = (int(v) for v in size.split("x"))
        self.x = self.weston = None
        self.runtime = tempfile.mkdtemp(prefix="pelmora-wayland-")
        try:
            self._start(layout, timeout)
        except BaseException:
            self.stop()
            raise

    def _start(self, layout, timeout):
        os.chmod(self.runtime, 0o700)
        self.x = XSession(size="%dx%d" % (self.width * self.scale + 64, self.height * self.scale + 64),
                          window_manager=False)
        self.x.run("setxkbmap", layout, check=True)
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write(CONFIG.format(layout=layout))
        env = dict(self.x.env, XDG_RUNTIME_DIR=self.runtime)
        self.log = open(os.path.join(self.runtime, "weston.log"), "w")
        self.weston = processes.start(["weston", "--backend=x11-backend.so", "--use-pixman",
                                       "--width=%d" % self.width, "--height=%d" % self.height,
                                       "--scale=%d" % self.scale, "--debug", "--socket=" + SOCKET,
                                       "--config=" + config], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + timeout
        while not self._output_window():
            if self.weston.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("weston did not start within %g s (status %s): %s" % (
                    timeout, self.weston.poll(), self.weston_said()))
            time.sleep(0.1)
        # The session a client of it sees: Wayland's socket, and an X server
        # too, as every GNOME and KDE session has Xwayland's (here the one
        # under weston): a game that took X would show on it, out of sight.
        self.env = dict(env, WAYLAND_DISPLAY=SOCKET)
        self.env.pop("SDL_VIDEODRIVER", None)
        # Keys go to weston's own window, which hands them to its client with
        # the keyboard's focus. weston draws its pointer into what it shows:
        # it is parked in the output's bottom-right corner, where no window
        # of the tests stands.
        self.x.run("xdotool", "windowfocus", "--sync", self.output_window)
        self.park_pointer()

    def _output_window(self):
        if not os.path.exists(os.path.join(self.runtime, SOCKET)):
            return False
        # xdotool's search does not see it; X's own list of windows does.
        found = re.findall(r"^\s*(0x[0-9a-f]+) \"Weston Compositor", self.x.run("xwininfo", "-root", "-children"),
                           re.M)
        self.output_window = found[0] if found else None
        return bool(found)

    def weston_said(self):
        with open(os.path.join(self.runtime, "weston.log"), errors="replace") as f:
            return f.read()[-2000:]

    def screenshot(self, path):
        """The whole output as the compositor shows it, into a PNG file."""
        for old in os.listdir(self.runtime):
            if old.startswith("wayland-screenshot"):
                os.remove(os.path.join(self.runtime, old))
        processes.run(["weston-screenshooter"], 30, "weston-screenshooter", cwd=self.runtime, env=self.env)
        shots = [f for f in os.listdir(self.runtime) if f.startswith("wayland-screenshot")]
        if not shots:
            raise AssertionError("weston-screenshooter wrote no picture: %s" % self.weston_said())
        shutil.move(os.path.join(self.runtime, shots[0]), path)

    def key(self, name, down):
        """Keys go to weston's own window, which hands them on."""
        self.x.key(name, down)

    def run(self, *args, **kwargs):
        """Runs an X client on the X server under weston (xdotool, say)."""
        return self.x.run(*args, **kwargs)

    def park_pointer(self):
        self.x.run("xdotool", "mousemove", str(self.width * self.scale + 32), str(self.height * self.scale + 32))
        self.x.run("xdotool", "mousemove", "--window", self.output_window, str(self.width * self.scale - 2),
                   str(self.height * self.scale - 2))

    def click(self, x, y):
        """A click at (x, y) of the output, in device pixels. weston's X11
        backend gives its seat the pointer only once the pointer enters its
        window: it comes in from outside first."""
        self.x.run("xdotool", "mousemove", str(self.width * self.scale + 32), str(self.height * self.scale + 32))
        self.x.run("xdotool", "mousemove", "--window", self.output_window, str(x), str(y))
        self.x.run("xdotool", "mousedown", "1")
        time.sleep(0.1)
        self.x.run("xdotool", "mouseup", "1")
        self.park_pointer()

    def stop(self):
        if self.weston is not None:
            processes.end(self.weston)
            self.log.close()
        if self.x is not None:
            self.x.stop()
        self.weston = self.x = None
        shutil.rmtree(self.runtime, True)


def region_of(png, colours, tolerance=2):
    """Where in the picture the pixels of any of the colours lie, as
    (x, y, width, height) of the smallest rectangle holding them all; None
    where there are none. ImageMagick does the looking."""
    found = None
    for colour in colours:
        out = subprocess.run(["convert", png, "-fill", "black", "-fuzz", "%g%%" % (100.0 * tolerance / 255), "+opaque",
                              "rgb(%d,%d,%d)" % tuple(colour), "-fill", "white", "-opaque", "rgb(%d,%d,%d)" % tuple(
                                  colour), "-trim", "-format", "%w %h %X %Y", "info:"], capture_output=True,
                             text=True, timeout=60).stdout
        match = re.match(r"(\d+) (\d+) \+(\d+) \+(\d+)", out)
        if not match:
            continue
        w, h, x, y = (int(v) for v in match.groups())
        if w <= 1 and h <= 1:
            continue
        if found is None:
            found = (x, y, x + w, y + h)
        else:
            found = (min(found[0], x), min(found[1], y), max(found[2], x + w), max(found[3], y + h))
    return None if found is None else (found[0], found[1], found[2] - found[0], found[3] - found[1])


def pixels_of(png, x, y, width, height):
    """8-bit RGB, row by row, of a rectangle of the picture."""
    return subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", "-depth", "8",
                           "rgb:-"], capture_output=True, check=True, timeout=60).stdout
