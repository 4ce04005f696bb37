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

from harness import (BACK, BLACK, CASTLE, CURSOR, GAME, PICTURES, RUNNER, TITLE, WEIGHTS, WHITE, GameTestCase, half,
                     near)


def cursor_x(screen):
    found = screen.columns(CURSOR, 8)
    return found[0] if found else None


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
        geometry = self.x.geometry(game.window)
        self.assertEqual((geometry["Width"], geometry["Height"]), (640, 480))
        self.assertLessEqual(abs(geometry["Absolute upper-left X"] + 320 - 512), 4, "centred")
        self.assertLessEqual(abs(geometry["Absolute upper-left Y"] + 240 - 384), 30, "centred")
        hints = self.x.run("xprop", "-id", game.window, "WM_NORMAL_HINTS")
        self.assertIn("minimum size: 640 by 480", hints)
        self.assertIn("maximum size: 640 by 480", hints)

        time.sleep(0.5)
        s = game.shot()
        self.assertTrue(near(s.at(300, 5), half(BACK)), s.at(300, 5))
        self.assertTrue(near(s.at(600, 50), half(CASTLE)))
        self.assertEqual(s.at(300, 150), TITLE, "the title picture at full brightness")
        self.assertTrue(near(s.at(100, 150), half(BACK)), "black in the title picture is see-through")
        self.assertGreater(s.count(WHITE, 560, 460, 640, 477, 0), 20, "the frame rate, in the shipped font")

        s = self.start_play(game)
        self.assertEqual(s.at(600, 50), CASTLE)
        game.hold("Right", 1.0)
        slow = cursor_x(game.shot())
        self.assertTrue(40 <= slow <= 80, "one pixel a frame for a second: %s" % slow)
        game.hold("x+Right", 1.0)
        fast = cursor_x(game.shot()) - slow
        self.assertGreater(fast, 2.5 * 40, "three pixels a frame with X: %s" % fast)
        game.press("z")
        s = game.shot()
        weight = [x for x in range(640) if any(s.at(x, y) == WEIGHTS[2] for y in range(0, 200, 2))]
        self.assertEqual(weight[0], slow + fast - 24, "a heavy weight falls under the marker")

        game.close()
        self.assertEqual(game.wait_end(5), 0)
        self.assert_nothing_written()

    def test_a_whole_game_ends_in_the_record_in_japanese(self):
        game = self.start()
        self.start_play(game)
        s = self.wait_until(game, lambda s: near(s.at(300, 5), half(BACK)), 150, every=0.5)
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
        time.sleep(0.5)
        s = game.shot()
        self.assertEqual(s.at(300, 5), BLACK, "no background")
        self.assertEqual(s.at(600, 50), BLACK, "no castle")
        self.assertEqual(s.at(300, 150), TITLE)
        self.assertGreater(s.count(WHITE, 560, 460, 640, 477, 0), 20, "frames go on")
        game.press("z")
        time.sleep(0.5)
        self.assertEqual(game.shot().bar_length(410), 200, "the game plays")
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
        deadline = time.time() + 20
        while (os.path.exists(installed) or os.path.exists(menu)) and time.time() < deadline:
            time.sleep(0.5)
        self.assertFalse(os.path.exists(installed), "the program's folder is gone")
        self.assertFalse(os.path.exists(menu), "the Start-menu entry is gone")


if __name__ == "__main__":
    unittest.main()
