#!/usr/bin/env python3
"""Plays the real game in a private X session with real key events and saves
what a player sees: the title, a game in progress and the result screen,
into docs/screens/.

  tools/screenshots.py [path/to/pelmora]     (default: build/pelmora)
"""

import os
import processes
import sys
import time

from xsession import XSession

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def main():
    game = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build", "pelmora"))
    out = os.path.join(TOP, "docs", "screens")
    os.makedirs(out, exist_ok=True)
    x = XSession(size="800x600")
    player = None
    try:
        # The game reads its pictures from image/ under the folder it starts in.
        player = processes.start([game], cwd=TOP, env=x.env)
        window = x.wait_for_window("Pelmora", 5, player)
        shot = lambda name: x.save_png(window, os.path.join(out, name + ".png"))

        time.sleep(1.5)
        shot("title")
        x.hold("z", 0.08)
        time.sleep(0.5)

        # Defend for a while: move along, drop weights over the path.
        for step in range(1, 15):
            x.hold("Right", 0.5)
            x.hold("z", 0.08)
            time.sleep(0.4)
            if step == 12:
                x.hold("z", 0.08)
                time.sleep(0.35)
                shot("play")

        # Then let the castle fall, and wait for the darkened result screen.
        for _ in range(150):
            sky = x.screenshot_rgb(window)[(4 * 640 + 320) * 3]
            if sky < 50:
                break
            time.sleep(1)
        else:
            raise RuntimeError("no result screen within 150 s")
        time.sleep(1)
        shot("result")
        x.close("Pelmora")
        player.wait(5)
    finally:
        if player is not None:
            processes.end(player)
        x.stop()
    print("screenshots in %s" % out)


if __name__ == "__main__":
    main()
