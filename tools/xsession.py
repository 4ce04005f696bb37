"""A private X session for driving the real game: Xvfb with openbox, real key
events through xdotool, windows found by name, pixel-exact screenshots.

The one way the project starts an X session: for the end-to-end tests
(tests/e2e), the performance script (bench) and the screenshot tools, and,
run as a program, for WebKit's tests (tools/web/webkit.mjs). Needs Xvfb,
openbox, xdotool, wmctrl, x11-utils (xev, xwininfo, xmessage) and
ImageMagick (`./tools/install-deps.sh test` installs them).

  xsession.py [SIZE]     starts a session of SIZE (1024x768), prints its
                         DISPLAY once its window manager runs, and ends it
                         all when its standard input closes
"""

import os
import re
import select
import subprocess
import sys
import tempfile
import time

import processes


class WindowGone(Exception):
    """A window that is no longer there."""


class XSession:
    """An X server of its own, on a display it chose itself, with a window
    manager. Everything it starts ends with it, or with its starter."""

    def __init__(self, depth=24, size="1024x768", window_manager=True, timeout=10):
        self.xvfb = self.wm = None
        self.size = size
        self.helpers = []
        try:
            self._start(depth, size, window_manager, timeout)
        except BaseException:
            self.stop()
            raise

    def _start(self, depth, size, window_manager, timeout):
        # The server takes a free display itself and writes its number once it
        # listens there: two sessions started at once never meet on one.
        # -noreset: otherwise the server resets focus when its last client
        # leaves, between two starts of the game.
        read, write = os.pipe()
        try:
            self.xvfb = processes.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "%sx%d" % (size, depth),
                                         "-noreset", "-nolisten", "tcp"], pass_fds=(write,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            write = None
            said = b""
            deadline = time.monotonic() + timeout
            while not said.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read], [], [], left)[0]:
                    raise RuntimeError("Xvfb named no display within %g s at depth %d" % (timeout, depth))
                chunk = os.read(read, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it named a display (depth %d, status %s)" % (
                        depth, self.xvfb.wait()))
                said += chunk
        finally:
            os.close(read)
            if write is not None:
                os.close(write)
        self.display = ":%d" % int(said)
        self.env = dict(os.environ, DISPLAY=self.display)
        # The programs started here must meet this server, not a driver of
        # the caller's choosing.
        for name in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        if window_manager:
            self.wm = processes.start(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            # Ready once it names itself on the root window, as a window
            # manager does.
            deadline = time.monotonic() + timeout
            while subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True, timeout=timeout).returncode:
                if time.monotonic() > deadline or self.wm.poll() is not None:
                    raise RuntimeError("openbox did not start on %s within %g s" % (self.display, timeout))
                time.sleep(0.05)

    def set_scale(self, dpi):
        """The desktop's scale as desktops publish it: the Xft.dpi resource
        (96 at 100 %, 192 at 200 %)."""
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=b"Xft.dpi: %d\n" % dpi, env=self.env, check=True,
                       timeout=30)

    def add_taskbar(self, height):
        """A taskbar along the bottom of the screen: a window that keeps the
        strip for itself (_NET_WM_STRUT_PARTIAL), which the window manager
        takes out of the usable area. Its process, ended with the session."""
        width, tall = (int(v) for v in self.size.split("x"))
        taskbar = processes.start(["xmessage", "-geometry", "%dx%d+0+%d" % (width, height, tall - height),
                                   "taskbar"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(taskbar)
        deadline = time.monotonic() + 5
        while not self.windows_named("xmessage"):
            if time.monotonic() > deadline:
                raise RuntimeError("the taskbar's window did not show within 5 s")
            time.sleep(0.05)
        self.run("xprop", "-id", self.windows_named("xmessage")[0], "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                 "_NET_WM_STRUT_PARTIAL", "0,0,0,%d,0,0,0,0,0,0,0,%d" % (height, width - 1))
        while "0, 0, %d, %d" % (width, tall - height) not in self.run("xprop", "-root", "_NET_WORKAREA"):
            if time.monotonic() > deadline:
                raise RuntimeError("the usable area did not leave out the taskbar within 5 s")
            time.sleep(0.05)
        return taskbar

    def run(self, *args, check=False, timeout=30):
        """Runs an X client on this display, within a deadline; its standard
        output."""
        try:
            return subprocess.run(list(args), env=self.env, capture_output=True, text=True, check=check,
                                  timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            raise AssertionError("%s: still running after %g s, ended" % (" ".join(args), timeout))

    def geometry(self, window):
        """What xwininfo says of a window's place and size, as numbers:
        "Absolute upper-left X", "Width" and the like."""
        info = self.run("xwininfo", "-id", window)
        return {k.strip(): int(v) for k, v in (line.split(":") for line in info.splitlines()
                                                if line.strip().startswith(("Absolute", "Width", "Height")))}

    def windows_named(self, name):
        return self.run("xdotool", "search", "--name", "^%s$" % name).split()

    def wait_for_window(self, name, timeout=10, process=None):
        """The id of a window with this exact name, activated and holding
        the keyboard's focus, so that keys pressed from now on reach it.
        Looked for afresh until then: a program may make its window again
        (SDL's OpenGL renderer does). Fails early when `process` ends before
        it shows."""
        deadline = time.monotonic() + timeout
        found, focus = [], ""
        while time.monotonic() < deadline:
            found = self.windows_named(name)
            if found:
                focus = self.run("xdotool", "getwindowfocus").strip()
                if focus in found:
                    return focus
                self.activate(found[-1])
            elif process is not None and process.poll() is not None:
                raise RuntimeError("the program ended before its window showed (status %d)" % process.returncode)
            time.sleep(0.05)
        if found:
            raise RuntimeError("the window named %s never had the focus within %g s (%s had it; the window: %s)" % (
                name, timeout, focus, " ".join(found)))
        raise RuntimeError("no window named %s within %g s" % (name, timeout))

    def watch_windows(self, timeout=10):
        """From now on, what the server says of every window made on the
        root (xev on its substructure). Gives a function that tells the size
        a window had when the window manager took it into its frame, as it
        does once the window is shown: a window that appears at its size has
        it by then, one that is shown and then resized has not."""
        log = tempfile.TemporaryFile()
        xev = processes.start(["xev", "-root", "-event", "substructure"], env=self.env, stdout=log,
                              stderr=subprocess.DEVNULL)
        self.helpers.append(xev)

        def events():
            """(kind, window, size or None) of each event so far."""
            log.seek(0)
            found = []
            for block in log.read().decode("utf-8", "replace").split("\n\n"):
                kind, _, rest = block.strip().partition(" event,")
                # The first line names the root; the window meant is in the rest.
                rest = rest.partition("\n")[2]
                made = re.search(r"window (0x[0-9a-f]+), \(-?\d+,-?\d+\), width (\d+), height (\d+)", rest)
                framed = re.search(r"window (0x[0-9a-f]+), parent", rest)
                if kind in ("CreateNotify", "ConfigureNotify") and made:
                    found.append((kind, int(made.group(1), 16), (int(made.group(2)), int(made.group(3)))))
                elif kind == "ReparentNotify" and framed:
                    found.append((kind, int(framed.group(1), 16), None))
            return found

        # xev listens once it has asked the server for the events: a window
        # made after it did is seen.
        deadline = time.monotonic() + timeout
        while True:
            marker = processes.start(["xmessage", "-title", "pelmora-watching", "watching"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                while not self.windows_named("pelmora-watching") and time.monotonic() < deadline:
                    time.sleep(0.05)
                shown = [int(w) for w in self.windows_named("pelmora-watching")]
                if any(window in shown for _, window, _ in events()):
                    break
                if time.monotonic() > deadline:
                    raise RuntimeError("xev saw no window made within %g s" % timeout)
            finally:
                processes.end(marker)

        def size_when_framed(window, wait=10):
            window = int(window)
            deadline = time.monotonic() + wait
            while True:
                size = None
                for kind, which, said in events():
                    if which != window:
                        continue
                    if kind == "ReparentNotify":
                        return size
                    size = said
                if time.monotonic() > deadline:
                    raise AssertionError("window %d never taken into a frame within %g s; its sizes: %s" % (
                        window, wait, [said for _, which, said in events() if which == window]))
                time.sleep(0.05)

        return size_when_framed

    def activate(self, window):
        self.run("xdotool", "windowactivate", "--sync", window)

    def key(self, name, down):
        """A key (X's name for it) pressed or let go, as a keyboard sends it."""
        self.run("xdotool", "keydown" if down else "keyup", name)

    def hold(self, keys, seconds=0.1):
        """Holds the keys ("x+Right") down together for a while, as a player
        would; a quick tap could fall between two frames."""
        names = keys.split("+") if isinstance(keys, str) else list(keys)
        for k in names:
            self.key(k, True)
        time.sleep(seconds)
        for k in reversed(names):
            self.key(k, False)

    def exists(self, window):
        return subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True,
                              timeout=30).returncode == 0

    def import_window(self, window, output):
        """What ImageMagick's import reads of a window. Given a window that
        is gone, import waits for a click on another one for good: a window
        that a program has made again since (SDL's OpenGL renderer does) is
        said at once, as WindowGone."""
        if not self.exists(window):
            raise WindowGone(window)
        try:
            return subprocess.run(["import", "-window", window, "-depth", "8", output], env=self.env,
                                  capture_output=True, check=True, timeout=30).stdout
        except subprocess.TimeoutExpired:
            if not self.exists(window):
                raise WindowGone(window)
            raise

    def screenshot_rgb(self, window):
        """The window's pixels as 8-bit RGB, row by row."""
        return self.import_window(window, "rgb:-")

    def save_png(self, window, path):
        self.import_window(window, "PNG24:" + path)

    def close(self, name):
        """Asks the window manager to close the window, as its close button does."""
        self.run("wmctrl", "-c", name)

    def stop(self):
        for p in self.helpers + [self.wm, self.xvfb]:
            if p is not None:
                processes.end(p)
        self.wm = self.xvfb = None
        self.helpers = []


if __name__ == "__main__":
    session = XSession(size=sys.argv[1] if len(sys.argv) > 1 else "1024x768")
    try:
        print(session.display, flush=True)
        sys.stdin.read()
    finally:
        session.stop()
