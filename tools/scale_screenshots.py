#!/usr/bin/env python3
"""Takes the title screen, with the game's own pictures, at each scale of
each desktop into docs/screens/scale-*.png, as a player's display shows it:

  scale-x11-100, -150-laptop, -200, -300   X (Xvfb with openbox, Xft.dpi;
                                           the laptop has a taskbar)
  scale-wayland-100, -200, -300            weston's own screenshot of the
                                           window, title bar and all
  scale-kwin-150-sdl2, -150-sdl2-compat,   KWin's screenshot of the window
  -200-sdl2, -200-sdl2-compat              (it draws no frame), over the
                                           system's SDL2 and over sdl2-compat
  scale-windows-100, -150, -150-laptop,    the Windows build under Wine
  -300                                     (LogPixels)

  tools/scale_screenshots.py [BUILD [WINDOWS_BUILD]]
      (default: build/ and build-windows/; Windows is left out where it is
      not built, KWin where sdl2-compat is not: PELMORA_SDL2_COMPAT names
      its libraries' folder, as for the tests; KWin needs Debian's Python)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import processes  # noqa: E402
from waylandsession import BACKGROUND, WaylandSession  # noqa: E402
from xsession import XSession  # noqa: E402

OUT = os.path.join(TOP, "docs", "screens")
# What each desktop is asked: (name, scale's dpi, the screen, a taskbar's height).
X_SCALES = [("100", 96, "1024x768", 0), ("150-laptop", 144, "1920x1080", 100), ("200", 192, "2560x1600", 0),
            ("300", 288, "2560x1600", 0)]
WINDOWS_SCALES = [("100", 96, "1024x768", 0), ("150", 144, "2560x1600", 0), ("150-laptop", 144, "1920x1080", 100),
                  ("300", 288, "2560x1600", 0)]


def settle():
    # The title's frame rate is shown after its first second.
    time.sleep(2.5)


def x_screenshots(game):
    for name, dpi, screen, panel in X_SCALES:
        x = XSession(size=screen)
        try:
            x.set_scale(dpi)
            if panel:
                x.add_taskbar(panel)
            player = processes.start([game], cwd=TOP, env=x.env)
            window = x.wait_for_window("Pelmora", 10, player)
            settle()
            x.save_png(window, os.path.join(OUT, "scale-x11-%s.png" % name))
            processes.end(player)
        finally:
            x.stop()


def wayland_screenshots(game):
    for scale in (1, 2, 3):
        session = WaylandSession(scale)
        try:
            player = processes.start([game], cwd=TOP, env=session.env)
            settle()
            time.sleep(2)
            shot = os.path.join(session.runtime, "whole.png")
            session.screenshot(shot)
            # The window, title bar and all: everything not weston's background.
            out = os.path.join(OUT, "scale-wayland-%d00.png" % scale)
            # weston's pointer is parked in the bottom-right corner: painted over.
            background = "rgb(%d,%d,%d)" % BACKGROUND
            w, h = session.width * scale, session.height * scale
            subprocess.run(["convert", shot, "-fill", background, "-draw", "rectangle %d,%d %d,%d" % (
                w - 40 * scale, h - 40 * scale, w, h),
                            "-bordercolor", background, "-border", "1", "-fuzz",
                            "1%", "-trim", "+repage", "PNG24:" + out], check=True, timeout=60)
            processes.end(player)
        finally:
            session.stop()


def kwin_screenshots(game, compat):
    os.environ.setdefault("PELMORA_KWIN_KEYS", os.path.join(os.path.dirname(game), "tests", "kwin_fake_keys"))
    from kwinsession import KWinSession
    from waiting import wait_for
    for scale in (1.5, 2):
        for library, folder in (("sdl2", None), ("sdl2-compat", compat)):
            session = KWinSession(scale)
            try:
                env = dict(session.env, LD_LIBRARY_PATH=folder) if folder else session.env
                player = processes.start([game], cwd=TOP, env=env)
                size = (round(640 * scale), round(480 * scale))

                def at_size():
                    box = session.window_box("Pelmora")
                    return box if box is not None and box[2:] == size else None
                box = wait_for("the game's window at %d x %d" % size, at_size, 20, every=0.2,
                               seen=lambda: session.window_box("Pelmora"))
                settle()
                session.screenshot().crop((box[0], box[1], box[0] + box[2], box[1] + box[3])).save(
                    os.path.join(OUT, "scale-kwin-%d-%s.png" % (scale * 100, library)))
                processes.end(player)
            finally:
                session.stop()


def windows_screenshots(exe):
    prefix = tempfile.mkdtemp(prefix="pelmora-wine-")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    try:
        processes.run(["wineboot", "-i"], 180, "wineboot making a prefix", env=env)
        for name, dpi, screen, panel in WINDOWS_SCALES:
            processes.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                           "/d", str(dpi), "/f"], 60, "LogPixels set", env=env)
            processes.run(["wineserver", "-k"], 30, "wineserver ending", env=env)
            processes.run(["wineserver", "-w"], 30, "wineserver ending", env=env)
            x = XSession(size=screen)
            try:
                if panel:
                    x.add_taskbar(panel)
                player = processes.start(["wine", exe], cwd=os.path.dirname(exe), env=dict(x.env, **{
                    k: env[k] for k in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")}))
                window = x.wait_for_window("Pelmora", 60, player)
                settle()
                x.save_png(window, os.path.join(OUT, "scale-windows-%s.png" % name))
                processes.end(player)
            finally:
                x.stop()
    finally:
        processes.run(["wineserver", "-k"], 30, "wineserver ending", env=env)
        shutil.rmtree(prefix, True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build"))
    windows = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(TOP, "build-windows"))
    os.makedirs(OUT, exist_ok=True)
    game = os.path.join(build, "pelmora")
    x_screenshots(game)
    wayland_screenshots(game)
    compat = os.environ.get("PELMORA_SDL2_COMPAT")
    if compat:
        kwin_screenshots(game, compat)
    exe = os.path.join(windows, "pelmora", "pelmora.exe")
    if os.path.exists(exe):
        windows_screenshots(exe)
    print("screenshots in %s" % OUT)


if __name__ == "__main__":
    main()
