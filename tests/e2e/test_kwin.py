"""The real game in KWin, KDE's compositor, at fractional desktop scales as
well as whole ones, over the system's SDL2 and over sdl2-compat (SDL2's API
over SDL3, as the newest systems ship it; PELMORA_SDL2_COMPAT names the
folder of its libraries): the window is 640 x 480 of the session's units,
the whole picture shows in its device pixels, every game pixel a uniform
block or, between whole scales, only the seams blending; Z starts a game;
and the window's application id names the desktop entry, so that the
desktop shows the game's icon and name. An X server stands beside the
session (DISPLAY), as Xwayland does in GNOME's and KDE's: the game must
still take Wayland."""

import os
import shutil
import sys
import tempfile
import unittest

from harness import BACK, GAME, Game, half, is_play, is_title, read_scaled, wait_for
from kwinsession import KWinSession, region_of

COMPAT = os.environ.get("PELMORA_SDL2_COMPAT", "")
APP_ID = "io.github.pelmora.Pelmora"


class FractionalScales(unittest.TestCase):
    def setUp(self):
        self.assertTrue(GAME, "PELMORA_BINARY names the game to test")
        self.assertTrue(COMPAT and os.path.exists(os.path.join(COMPAT, "libSDL2-2.0.so.0")),
                        "PELMORA_SDL2_COMPAT names the folder of sdl2-compat's libraries")
        self.folder = tempfile.mkdtemp(prefix="pelmora-kwin-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        from fixture import write_pictures
        write_pictures(self.folder)

    def shown(self, session, game, test, what, timeout=20):
        """The game's screen, read back from the session's screenshot, the
        first time it passes test: the window's pixels where its field's
        colours stand, at the size the scale makes."""
        width, height = round(640 * session.scale), round(480 * session.scale)
        last = ["nothing read"]

        def read():
            if not game.running():
                raise AssertionError("the game ended (status %s): %s" % (game.process.returncode, game.printed()))
            picture = session.screenshot()
            place = region_of(picture, [half(BACK), BACK])
            if place is None or place[2:] != (width, height):
                last[0] = "the game's pixels at %s, not %d x %d" % (place, width, height)
                return None
            pixels = picture.crop((place[0], place[1], place[0] + width, place[1] + height)).tobytes()
            screen, why = read_scaled(pixels, width, height)
            last[0] = why or repr(screen)
            return screen if screen is not None and test(screen) else None
        return wait_for(what, read, timeout, every=0.3, seen=lambda: last[0])

    def test_the_whole_picture_at_each_scale_over_either_library(self):
        said = False
        for scale in (1.25, 1.5, 1.75, 2):
            for library, folder in (("the system's SDL2", None), ("sdl2-compat", COMPAT)):
                with self.subTest(scale=scale, library=library):
                    session = KWinSession(scale)
                    game = None
                    if not session.takes_screenshots and not said:
                        said = True
                        print("\nKWin takes no screenshots here (no OpenGL compositing): what is seen is the game's"
                              " own frame before each present", file=sys.stderr)
                    try:
                        game = Game(session, self.folder,
                                    extra_env={"LD_LIBRARY_PATH": folder} if folder else {})
                        what = "%s at %g" % (library, scale)
                        self.shown(session, game, lambda s: is_title(s) and s.frame_rate_shown(),
                                   "the title, %s" % what)
                        self.assertEqual(wait_for("the game's window in KWin", session.windows, 10),
                                         [("Pelmora", APP_ID)], "its application id names the desktop entry")
                        self.assertEqual(session.window_box("Pelmora")[2:],
                                         (round(640 * scale), round(480 * scale)), "640 x 480 of the session's units")
                        game.press("z")
                        self.shown(session, game, is_play, "play, %s" % what)
                    finally:
                        if game is not None:
                            game.kill()
                        session.stop()


if __name__ == "__main__":
    unittest.main()
