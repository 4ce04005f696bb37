"""The real game as a native Wayland client in a real compositor (weston),
at each whole scale, with real key events: what a player meets in a Wayland
session (GNOME and KDE run theirs so). The compositor gives the window
pixels of its own at the output's scale, and every game pixel must be a
uniform block of them; the game's rules (keys by position, no frames while
another window has the keyboard, one copy, closing) must hold as on X.

What differs from X (docs/display-scale.md says it too): a program cannot raise its
own window, and the compositor, not the game, places it and decorates it
(libdecor draws the title bar in the client)."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import BACK, GAME, Game, half, is_play, is_title, processes, read_scaled, wait_for
from waylandsession import BACKGROUND, WaylandSession, pixels_of, region_of

# libdecor's cairo plugin: a title bar 24 units high above the window, its
# close button the rightmost of its 24-unit buttons.
TITLE_BAR = 24


class WaylandTestCase(unittest.TestCase):
    def setUp(self):
        self.assertTrue(GAME, "PELMORA_BINARY names the game to test")
        self.games = []
        self.addCleanup(lambda: [g.kill() for g in self.games])
        self.folder = tempfile.mkdtemp(prefix="pelmora-wayland-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        from fixture import write_pictures
        write_pictures(self.folder)
        self.shots = tempfile.mkdtemp(prefix="pelmora-wayland-shots-")
        self.addCleanup(shutil.rmtree, self.shots, True)

    def session(self, scale, layout="us"):
        session = WaylandSession(scale, layout=layout)
        self.addCleanup(session.stop)
        return session

    def start(self, session):
        game = Game(session, self.folder)
        self.games.append(game)
        return game

    def shown(self, session, game, test, what, timeout=15):
        """The game's screen, read back from the compositor's screenshot, the
        first time it passes test; and where the window's pixels stand."""
        scale = session.scale
        last = ["nothing read"]
        picture = os.path.join(self.shots, "shot.png")

        def read():
            if not game.running():
                raise AssertionError("the game ended (status %s): %s" % (game.process.returncode, game.printed()))
            session.screenshot(picture)
            place = region_of(picture, [half(BACK), BACK])
            if place is None or place[2:] != (640 * scale, 480 * scale):
                last[0] = "the game's pixels at %s, not %d x %d" % (place, 640 * scale, 480 * scale)
                return None
            screen, why = read_scaled(pixels_of(picture, *place), place[2], place[3])
            last[0] = why or repr(screen)
            return (screen, place) if screen is not None and test(screen) else None
        return wait_for(what, read, timeout, every=0.3, seen=lambda: last[0])

    def close_by_its_title_bar(self, session, game, place):
        """A click on the close button of the title bar that libdecor's
        plugin draws above the window."""
        scale = session.scale
        picture = os.path.join(self.shots, "shot.png")
        self.assertGreaterEqual(place[1], TITLE_BAR * scale, "the title bar in sight: %s" % (place,))
        bar = pixels_of(picture, place[0], place[1] - TITLE_BAR * scale // 2, place[2], 1)
        self.assertNotEqual(bar[:3], bytes(BACKGROUND), "a title bar above the window")
        session.click(place[0] + place[2] - TITLE_BAR * scale // 2, place[1] - TITLE_BAR * scale // 2)
        return game.wait_end(5)


class Scales(WaylandTestCase):
    def test_every_game_pixel_a_uniform_block_at_each_whole_scale(self):
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                session = self.session(scale)
                game = self.start(session)
                try:
                    _, place = self.shown(session, game, lambda s: is_title(s) and s.frame_rate_shown(),
                                          "the title at scale %d" % scale)
                    game.press("z")
                    self.shown(session, game, is_play, "play at scale %d" % scale)
                    # Closed by the close button of its title bar, which
                    # libdecor's plugin draws: status 0.
                    self.assertEqual(self.close_by_its_title_bar(session, game, place), 0)
                finally:
                    game.kill()
                    session.stop()


class Rules(WaylandTestCase):
    def test_keys_go_by_position(self):
        # On a French (AZERTY) keyboard the key where Z sits on a US one is
        # W; the game starts on it, and not on the key labelled Z.
        session = self.session(2, layout="fr")
        game = self.start(session)
        self.shown(session, game, lambda s: is_title(s) and s.frame_rate_shown(), "the title")
        game.hold("z", 6)
        self.shown(session, game, is_title, "the title still, after the key labelled Z")
        game.hold("w", 6)
        self.shown(session, game, is_play, "play, after the key where Z sits")

    def test_no_frames_while_another_window_has_the_keyboard(self):
        session = self.session(2)
        game = self.start(session)
        self.shown(session, game, lambda s: is_title(s) and s.frame_rate_shown(), "the title")
        game.wait_for_frames(5)
        # Another client's window comes to the front and takes the keyboard.
        other = processes.start(["weston-simple-shm"], env=session.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(processes.end, other)
        frames = [game.frames()]
        wait_for("the game's frames stopping", lambda: (
            lambda before: (time.sleep(1), game.frames() == before)[1])(game.frames()), 10,
            seen=lambda: "%d frames" % game.frames())
        stopped = game.frames()
        # A second in the background: time that must pass to show nothing runs.
        time.sleep(1.0)
        self.assertEqual(game.frames(), stopped, "no frame while another window has the keyboard")
        self.assertGreater(stopped, frames[0] - 1)
        processes.end(other)
        game.wait_for_frames(5, timeout=10)

    def test_a_second_copy_ends_with_255_and_the_first_plays_on(self):
        session = self.session(2)
        game = self.start(session)
        self.shown(session, game, lambda s: is_title(s) and s.frame_rate_shown(), "the title")
        second = processes.run([GAME], 20, "a second copy", cwd=self.folder, env=session.env)
        self.assertEqual(second.returncode, 255)
        self.assertEqual(second.stderr, b"Pelmora is already running; its window has been asked to come to the "
                                        b"front.\n")
        # Wayland lets no program raise its own window: the knock asks the
        # compositor to, through xdg-activation where it offers it (weston 10
        # does not), and the window stays where it was.
        game.wait_for_frames(5)
        game.press("z")
        self.shown(session, game, is_play, "play in the first copy")


if __name__ == "__main__":
    unittest.main()
