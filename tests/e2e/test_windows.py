"""The Windows build under Wine in a real X server, as a player meets it.

PELMORA_BINARY names pelmora.exe in the folder it ships in (its font beside
it); PELMORA_RUNNER is "wine". The rules are tested natively; these tests
cover what can break on the way to Windows.
"""

import filecmp
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import BLACK, CASTLE, GAME, PICTURES, RUNNER, TITLE, WHITE, GameTestCase, wait_for


class WindowsTestCase(GameTestCase):
    """The shipped folder copied aside, so that nothing written beside the
    game can go unnoticed; Wine's own files stay in WINEPREFIX."""

    # Wine's first window in a new prefix sets up its fonts and drivers.
    window_timeout = 60

    def setUp(self):
        # Wine's desktop lives as long as its wineserver and keeps the display
        # it began with: one left from wineboot (no display) or from the last
        # test (its X server gone) would refuse the game a window.
        subprocess.run(["wineserver", "-k"], capture_output=True)
        subprocess.run(["wineserver", "-w"], capture_output=True)
        super().setUp()
        self.shipped = tempfile.mkdtemp(prefix="pelmora-windows-")
        self.addCleanup(shutil.rmtree, self.shipped, True)
        self.exe = os.path.join(self.shipped, "pelmora", os.path.basename(GAME))
        shutil.copytree(os.path.dirname(GAME), os.path.dirname(self.exe))

    def start(self, **kwargs):
        kwargs.setdefault("binary", self.exe)
        return super().start(**kwargs)

    def assert_nothing_written(self):
        comparison = filecmp.dircmp(os.path.dirname(GAME), os.path.dirname(self.exe))
        self.assertEqual(comparison.left_only + comparison.right_only + comparison.diff_files, [],
                         "nothing written beside the game")
        self.assertEqual(sorted(os.listdir(self.folder)), ["image"], "nothing written where the game ran")


class WindowAndPlay(WindowsTestCase):
    def test_the_window_the_title_and_a_game(self):
        game = self.start()
        self.assert_fixed_centred_window(game)
        # The frame rate, in the shipped font.
        self.assert_title(self.wait_for_title(game))
        s = self.start_play(game)
        self.assertEqual(s.at(600, 50), CASTLE)
        self.assert_marker_and_weight(game)

        game.close()
        self.assertEqual(game.wait_end(5), 0)
        self.assert_nothing_written()

    def test_a_whole_game_ends_in_the_record_in_japanese(self):
        game = self.start()
        s = self.play_until_the_castle_falls(game)
        # 記録 takes the first two cells of 16 pixels; the digits follow.
        self.assertGreater(s.count(WHITE, 10, 10, 26, 27, 0), 20, "記")
        self.assertGreater(s.count(WHITE, 26, 10, 42, 27, 0), 20, "録")
        game.close()
        self.assertEqual(game.wait_end(5), 0)
        self.assert_nothing_written()


class SecondCopy(WindowsTestCase):
    def test_a_second_copy_ends_at_once_with_255_and_the_first_plays_on(self):
        first = self.start()
        began = time.time()
        second = subprocess.run(RUNNER + [self.exe], cwd=self.folder, env=self.x.env, capture_output=True,
                                timeout=20)
        self.assertEqual(second.returncode, 255)
        self.assertLess(time.time() - began, 3.0, "at once (Wine starts in a second or less)")
        self.assertEqual(len(self.x.windows_named("Pelmora")), 1)
        self.assertTrue(first.running())
        self.start_play(first)
        first.close()
        self.assertEqual(first.wait_end(5), 0)


class BadPictures(WindowsTestCase):
    def test_a_missing_and_a_damaged_picture(self):
        image = os.path.join(self.folder, "image")
        os.remove(os.path.join(image, "castle.bmp"))
        with open(os.path.join(image, "back.bmp"), "r+b") as f:
            f.truncate(100)
        game = self.start()
        s = self.wait_until(game, lambda s: s.at(300, 150) == TITLE and s.frame_rate_shown(), 5, what="the title")
        self.assertEqual(s.at(300, 5), BLACK, "no background")
        self.assertEqual(s.at(600, 50), BLACK, "no castle")
        game.press("z")
        self.wait_until(game, lambda s: s.bar_length(410) == 200, 3, what="the game playing")
        game.close()
        self.assertEqual(game.wait_end(5), 0)


class Installer(unittest.TestCase):
    def test_the_installer_installs_silently_and_its_uninstaller_removes_everything(self):
        setup = os.environ.get("PELMORA_WINDOWS_SETUP")
        self.assertTrue(setup, "PELMORA_WINDOWS_SETUP names the installer")
        prefix = os.environ["WINEPREFIX"]
        installed = os.path.join(prefix, "drive_c", "Program Files", "Pelmora")
        menu = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                            "Pelmora", "Pelmora.lnk")
        self.assertEqual(subprocess.run(RUNNER + [setup, "/S"], capture_output=True, timeout=60).returncode, 0)
        for name in ["pelmora.exe", "VL-Gothic-Regular.ttf", "LICENSE.txt", "uninstall.exe"] + \
                ["image/" + p for p in PICTURES]:
            self.assertTrue(os.path.isfile(os.path.join(installed, name)), name)
        self.assertTrue(os.path.isfile(menu), "the Start-menu entry")
        uninstall = os.path.join(installed, "uninstall.exe")
        subprocess.run(RUNNER + [uninstall, "/S"], capture_output=True, timeout=60)
        # The uninstaller copies itself aside and finishes after it returns.
        wait_for("the uninstaller to finish", lambda: not os.path.exists(installed) and not os.path.exists(menu),
                 20, every=0.5, seen=lambda: "%s left" % ", ".join(p for p in (installed, menu) if os.path.exists(p)))


if __name__ == "__main__":
    unittest.main()
