"""A private Wayland session in KWin, the compositor of KDE's desktop,
headless (its virtual output), at any scale, fractional ones among them
(wp_fractional_scale_v1 and wp_viewporter, which weston lacks), for driving
the real game as a native Wayland client. Keys are real key events through
KWin's fake-input protocol (tests/e2e/kwin_fake_keys.c, PELMORA_KWIN_KEYS
names it); what a player sees is KWin's own screenshot of the whole output,
in device pixels (its ScreenShot2 interface on the session's D-Bus).
KWin's screenshots need its OpenGL compositing, which a machine without a
render node (a root, a virtual machine without a GPU) lacks: KWin 5.27
takes them over QPainter too, KWin 6 does not. There what is seen is the
game's own picture as its renderer holds it before a present (the frame
probe's PELMORA_FRAME_GRAB), placed where KWin has the window: that still
shows the size of what the game hands KWin, its blocks and seams and the
whole picture, though not KWin's own composition of it.
An X server stands beside it, as Xwayland does in every GNOME and KDE
session: a client sees both WAYLAND_DISPLAY and DISPLAY.

KWin runs from a copy of its program: Debian's carries a file capability
(cap_sys_resource) that a machine's bounding set may lack, and exec then
fails; a copy carries none. It frames windows with Plasma's own decoration
(Breeze), as a player's Plasma does: without a decoration plugin KWin 6
tells a client to draw its own frame, and the SDL of Debian 13 (2.32.4, and
SDL3 3.2 under sdl2-compat) then never returns from SDL_ShowWindow.

Everything it starts ends with it, or with its starter (processes.py).
Needs Debian's kwin-wayland, dbus-daemon, python3-dbus and Pillow.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time

import dbus
from PIL import Image, ImageChops

import processes
from waiting import wait_for
from xsession import XSession

SOCKET = "pelmora-kwin"
# Linux's key codes of the keys the tests press.
KEY_CODES = {"z": 44, "x": 45, "w": 17, "Left": 105, "Right": 106}


class KWinSession:
    """KWin at `scale`, its virtual output `size` ("WIDTHxHEIGHT") in the
    session's units."""

    def __init__(self, scale, size="1280x800", timeout=20):
        self.scale = scale
        self.width, self.height = (int(v) for v in size.split("x"))
        self.bus = self.kwin = self.keys = self.x = None
        self.runtime = tempfile.mkdtemp(prefix="pelmora-kwin-")
        try:
            self._start(timeout)
        except BaseException:
            self.stop()
            raise

    def _start(self, timeout):
        os.chmod(self.runtime, 0o700)
        self.x = XSession(window_manager=False)
        self.bus = processes.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("the session's D-Bus named no address")
        self._seed_output_config()
        program = os.path.join(self.runtime, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", program)
        env = dict(self.x.env, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime, DBUS_SESSION_BUS_ADDRESS=address,
                   KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1")
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(name, None)
        self.log = open(os.path.join(self.runtime, "kwin.log"), "w")
        # KWin's own output on its X server would be a window of it; the
        # virtual one is headless. DISPLAY is for the clients only.
        kwin_env = dict(env)
        kwin_env.pop("DISPLAY", None)
        self.kwin = processes.start([program, "--virtual", "--width", str(self.width), "--height", str(self.height),
                                     "--scale", str(self.scale), "--socket", SOCKET, "--no-lockscreen",
                                     "--no-global-shortcuts", "--no-kactivities"], env=kwin_env, stdout=self.log,
                                    stderr=subprocess.STDOUT)
        self.grab = os.path.join(self.runtime, "frame.ppm")
        self.env = dict(env, WAYLAND_DISPLAY=SOCKET, PELMORA_FRAME_GRAB=self.grab)
        self.screens = dbus.bus.BusConnection(address)
        wait_for("KWin's socket and its screenshots", lambda: self.kwin.poll() is not None or self._ready(), timeout,
                 seen=self.kwin_said)
        if self.kwin.poll() is not None:
            raise RuntimeError("KWin ended with status %s: %s" % (self.kwin.poll(), self.kwin_said()))
        self.keys = processes.start([os.environ["PELMORA_KWIN_KEYS"]], env=self.env, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def _seed_output_config(self):
        # KWin 6 keeps a new output at the scale of its own output
        # configuration (1 where there is none), whatever --scale says; KWin
        # 5.27 reads no such file. The mode is the output's one, in device
        # pixels.
        config = [{"name": "outputs", "data": [{
                      "connectorName": "Virtual-0", "scale": self.scale,
                      "mode": {"width": round(self.width * self.scale), "height": round(self.height * self.scale),
                               "refreshRate": 60000}}]},
                  {"name": "setups", "data": [{"lidClosed": False, "outputs": [{
                      "enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]
        os.makedirs(os.path.join(self.runtime, ".config"))
        with open(os.path.join(self.runtime, ".config", "kwinoutputconfig.json"), "w") as f:
            json.dump(config, f)

    def _ready(self):
        if not os.path.exists(os.path.join(self.runtime, SOCKET)):
            return False
        try:
            effects = dbus.Interface(self.screens.get_object("org.kde.KWin", "/Effects", introspect=False),
                                     "org.kde.kwin.Effects")
            if not effects.isEffectSupported("screenshot"):
                self.takes_screenshots = False
                return True
            self.takes_screenshots = True
            self.screenshots = dbus.Interface(self.screens.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                                      introspect=False), "org.kde.KWin.ScreenShot2")
            self.screenshots.Introspect(dbus_interface="org.freedesktop.DBus.Introspectable")
            return True
        except dbus.exceptions.DBusException:
            return False

    def kwin_said(self):
        with open(os.path.join(self.runtime, "kwin.log"), errors="replace") as f:
            return f.read()[-2000:]

    def screenshot(self):
        """The whole output as KWin shows it, in device pixels: an RGB
        picture (Pillow's)."""
        if not self.takes_screenshots:
            return self._frame_where_shown()
        read, write = os.pipe()
        try:
            said = self.screenshots.CaptureWorkspace(dbus.Dictionary({"native-resolution": True}, signature="sv"),
                                                     dbus.types.UnixFd(write), timeout=30)
        finally:
            os.close(write)
        chunks = []
        with os.fdopen(read, "rb") as pipe:
            for chunk in iter(lambda: pipe.read(1 << 20), b""):
                chunks.append(chunk)
        width, height, stride = int(said["width"]), int(said["height"]), int(said["stride"])
        return Image.frombytes("RGBA", (width, height), b"".join(chunks), "raw", "BGRA", stride).convert("RGB")

    def _frame_where_shown(self):
        output = Image.new("RGB", (round(self.width * self.scale), round(self.height * self.scale)))
        try:
            frame = Image.open(self.grab)
            frame.load()
        except FileNotFoundError:
            return output
        places = self._each_window(["bufferGeometry.x", "bufferGeometry.y"])
        if places:
            output.paste(frame, tuple(round(float(v) * self.scale) for v in places[0]))
        return output

    hold = XSession.hold

    def key(self, name, down):
        """A key pressed or let go, once KWin has had it."""
        self.keys.stdin.write("%s %d\n" % ("down" if down else "up", KEY_CODES[name]))
        self.keys.stdin.flush()
        answer = self.keys.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError("the fake keys said %r: %s" % (answer, self.keys.stderr.read()))

    def windows(self):
        """(caption, application id) of each window KWin manages."""
        return [tuple(fields) for fields in self._each_window(["caption", "desktopFileName"])]

    def window_box(self, caption):
        """Where the inside of the window of that caption, its frame left
        out, lies in a screenshot: (x, y, width, height) in device pixels;
        None while there is none."""
        for fields in self._each_window(["caption"] + ["bufferGeometry." + v for v in ("x", "y", "width", "height")]):
            if fields[0] == caption:
                return tuple(round(float(v) * self.scale) for v in fields[1:])
        return None

    def _each_window(self, fields):
        """The fields (properties of KWin's window, as its scripting names
        them; KWin 5's clientList, 6's windowList) of each window."""
        script = os.path.join(self.runtime, "windows.js")
        with open(script, "w") as f:
            f.write("var all = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
                    "for (var i = 0; i < all.length; ++i)\n"
                    "  print('pelmora-window' + [%s].map(function (v) { return '\\t' + v; }).join(''));\n"
                    "print('pelmora-windows-listed');\n" % ", ".join("all[i]." + field for field in fields))
        scripting = dbus.Interface(self.screens.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
        name = "pelmora-windows-%d" % time.monotonic_ns()
        before = len(self.kwin_said_all())
        scripting.loadScript(script, name, signature="ss")
        scripting.start()

        def said():
            lines = self.kwin_said_all()[before:].splitlines()
            if not any("pelmora-windows-listed" in line for line in lines):
                return None
            return [[line.split("pelmora-window\t", 1)[1].split("\t")[:len(fields)]
                     for line in lines if "pelmora-window\t" in line]]
        try:
            # In a list of its own: no window is an answer too.
            return wait_for("KWin's script to list the windows", said, 10, every=0.05, seen=self.kwin_said)[0]
        finally:
            scripting.unloadScript(name)

    def kwin_said_all(self):
        with open(os.path.join(self.runtime, "kwin.log"), errors="replace") as f:
            return f.read()

    def run(self, *args, **kwargs):
        """Runs an X client on the X server beside the session."""
        return self.x.run(*args, **kwargs)

    def stop(self):
        if self.keys is not None:
            processes.end(self.keys)
        if self.kwin is not None:
            processes.end(self.kwin)
            self.log.close()
        if self.bus is not None:
            processes.end(self.bus)
        if self.x is not None:
            self.x.stop()
        self.keys = self.kwin = self.bus = self.x = None
        shutil.rmtree(self.runtime, True)


def region_of(picture, colours, tolerance=2):
    """Where in a picture (Pillow's, RGB) the pixels of any of the colours
    lie, as (x, y, width, height) of the smallest rectangle holding them
    all; None where there are none."""
    found = None
    for colour in colours:
        bands = [band.point(lambda v, c=c: 255 if abs(v - c) <= tolerance else 0)
                 for band, c in zip(picture.split(), colour)]
        mask = ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])
        box = mask.getbbox()
        if box is None:
            continue
        found = box if found is None else (min(found[0], box[0]), min(found[1], box[1]), max(found[2], box[2]),
                                           max(found[3], box[3]))
    return None if found is None else (found[0], found[1], found[2] - found[0], found[3] - found[1])
