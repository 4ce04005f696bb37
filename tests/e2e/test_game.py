"""The real game in a real X server, as a player meets it."""

import os
import random
import signal
import subprocess
import sys
import time
import unittest

from harness import (BACK, CASTLE, ENEMIES, GAME, LABELS, OVER_SDL2_COMPAT, PICTURES, RUNNER, SCREEN, TITLE, WHITE,
                     Game, GameTestCase, XSession, cursor_x, enemy_columns, half, is_play, is_title, near, processes,
                     wait_for)


class WindowAndTitle(GameTestCase):
    def test_window_is_a_fixed_640_by_480_centred_window_named_pelmora(self):
        game = self.start()
        self.assert_fixed_centred_window(game)
        props = self.x.run("xprop", "-id", game.window, "WM_NAME", "_NET_WM_NAME", "WM_CLASS")
        self.assertIn('"Pelmora"', props)
        # The class names the desktop entry; the instance is the program's
        # name to SDL 3 (under sdl2-compat), the same to SDL 2.
        self.assertRegex(props, r'WM_CLASS\(STRING\) = "[^"]*", "io\.github\.pelmora\.Pelmora"\n')
        self.assertNotIn("_NET_WM_BYPASS_COMPOSITOR(CARDINAL) = 1", self.x.run("xprop", "-id", game.window))

    def test_title_shows_the_darkened_field_and_z_starts_a_game(self):
        game = self.start()
        s = self.wait_for_title(game)
        self.assert_title(s)
        self.assertEqual(s.count(WHITE, 0, 0, 560, 460, 0), 0)

        # X and the arrows do nothing on the title.
        game.hold("x+Left+Right", 18)
        self.assertTrue(near(game.shot().at(*SCREEN["field"]), half(BACK)))
        s = self.start_play(game)
        self.assertEqual(s.at(*SCREEN["castle"]), CASTLE)
        self.assertEqual(cursor_x(s), 0)
        self.assertEqual(s.at(*SCREEN["labels"][0]), LABELS[0])
        self.assertEqual(s.at(*SCREEN["labels"][1]), LABELS[1])
        self.assertEqual(s.bar_length(SCREEN["hitPointsBar"]), 200)
        self.assertEqual(s.bar_length(SCREEN["gaugeBar"]), 200)


class Play(GameTestCase):
    def test_marker_weights_gauge_and_enemies(self):
        game = self.start()
        # Play begins between these two moments.
        self.wait_for_title(game)
        pressed = time.monotonic()
        game.press("z")
        self.wait_until(game, is_play, 3, what="play")
        begun = time.monotonic()

        self.assert_marker_and_weight(game)
        # The gauge refills by one a frame: 100 in under two seconds.
        self.wait_until(game, lambda s: s.bar_length(SCREEN["gaugeBar"]) == 200, 2.5, what="the gauge refilled")

        # The first enemy comes in the fifth second of play, on the ground
        # row: by the game's clock, so each screenshot says when it was read.
        empty = [begun]

        def entered(s):
            if enemy_columns(s):
                return True
            empty[0] = s.read_between[0]
            return False
        s = self.wait_until(game, entered, 30, every=0.1, what="the first enemy")
        self.assertGreaterEqual(s.read_between[1] - pressed, 4.0, "no enemy before the fifth second")
        self.assertLess(empty[0] - begun, 5.1, "an enemy in the fifth second")
        self.assertEqual(s.count(ENEMIES[0], 0, 0, 640, 336), 0)
        self.assertGreater(s.count(ENEMIES[0], 0, 336, 640, 400), 100)

        # It reaches the castle 240 frames later and takes 3 of its 100.
        s = self.wait_until(game, lambda s: s.bar_length(SCREEN["hitPointsBar"]) < 200, 30, what="the castle hit")
        self.assertEqual(s.bar_length(SCREEN["hitPointsBar"]), 194)
        # It is gone. The next comes in the tenth second, on the left: a busy
        # machine, slow to run the 240 frames, may show it already.
        self.assertFalse([x for x in enemy_columns(s) if x >= 320], "the enemy at the castle is gone")


class WholeGame(GameTestCase):
    def test_castle_falls_result_then_title_and_a_fresh_game(self):
        game = self.start()
        self.play_until_the_castle_falls(game)
        # The result screen stays a second whatever is pressed: time that must pass.
        time.sleep(1.2)
        game.press("z")
        self.wait_until(game, is_title, 3, what="the title")
        game.press("z")
        s = self.wait_until(game, is_play, 3, what="a fresh game")
        self.assertEqual(s.bar_length(SCREEN["hitPointsBar"]), 200, "the castle is whole again")
        self.assertEqual(s.bar_length(SCREEN["gaugeBar"]), 200)
        self.assertEqual(cursor_x(s), 0)
        self.assertFalse(any(enemy_columns(s, k) for k in range(3)))

        game.close()
        self.assertEqual(game.wait_end(2), 0)
        self.assertEqual(os.listdir(self.folder), ["image"], "nothing written where the game ran")
        self.assertEqual(os.listdir(self.home), [], "nothing written in the home folder")

    def test_closing_on_the_result_screen(self):
        game = self.start()
        self.play_until_the_castle_falls(game)
        game.close()
        began = time.time()
        self.assertEqual(game.wait_end(2), 0)
        self.assertLess(time.time() - began, 1.0)


class Closing(GameTestCase):
    def assert_ends_at_once(self, game, close):
        close(game)
        began = time.time()
        self.assertEqual(game.wait_end(3), 0)
        self.assertLess(time.time() - began, 1.0)

    def test_close_on_the_title(self):
        game = self.start()
        self.wait_for_title(game)
        self.assert_ends_at_once(game, lambda g: g.close())

    def test_close_in_play(self):
        game = self.start()
        self.start_play(game)
        self.wait_until(game, lambda s: s.bar_length(SCREEN["gaugeBar"]) == 200, 3, what="play frames")
        self.assert_ends_at_once(game, lambda g: g.close())

    def test_alt_f4_in_play(self):
        game = self.start()
        self.start_play(game)
        self.assert_ends_at_once(game, lambda g: g.x.run("xdotool", "key", "alt+F4"))

    @unittest.skipIf(OVER_SDL2_COMPAT, "SDL 3's X11 driver (3.2, under sdl2-compat) waits for good for a window "
                     "destroyed under it to be mapped again, inside its own event loop")
    def test_window_destroyed_under_the_game(self):
        game = self.start()
        self.start_play(game)
        self.assert_ends_at_once(game, lambda g: g.x.run("xdotool", "windowclose", g.window))

    def test_a_hang_up_or_a_request_to_end(self):
        for signal_number in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=signal_number.name):
                game = self.start()
                self.start_play(game)
                self.assert_ends_at_once(game, lambda g: g.process.send_signal(signal_number))

    def test_an_x_error_about_something_else_is_not_the_end(self):
        library = os.environ.get("PELMORA_X_ERROR_LIBRARY")
        self.assertTrue(library, "PELMORA_X_ERROR_LIBRARY names the preload library")
        made = os.path.join(self.home, "x-error-made")
        game = self.start(extra_env={"LD_PRELOAD": library, "ASAN_OPTIONS": "verify_asan_link_order=0",
                                     "PELMORA_X_ERROR_MADE": made})
        # The error comes at the thirtieth frame; the library says when it has made it.
        wait_for("the X error", lambda: os.path.exists(made) or not game.running(), 5)
        self.wait_for_title(game)
        self.assertTrue(game.running(), "the game ended on an X error that was not about its window")
        self.start_play(game)
        self.assert_ends_at_once(game, lambda g: g.close())


class SecondCopy(GameTestCase):
    def start_second(self):
        began = time.time()
        second = processes.run(RUNNER + [GAME], 10, "a second copy", cwd=self.folder, env=self.x.env)
        self.assertEqual(second.returncode, 255)
        self.assertLess(time.time() - began, 1.0)
        self.assertEqual(second.stdout, b"")
        self.assertEqual(second.stderr.decode().count("\n"), 1, "one line says why: %r" % second.stderr)
        self.assertIn("already running", second.stderr.decode())

    def test_a_second_copy_ends_at_once_and_brings_the_first_to_the_front(self):
        first = self.start()
        other = processes.start(["xmessage", "-geometry", "200x60+0+0", "elsewhere"], env=self.x.env,
                                stderr=subprocess.DEVNULL)
        try:
            elsewhere = wait_for("the other window", lambda: self.x.windows_named("xmessage"), 5)[0]
            for away in ("behind another window", "minimised"):
                with self.subTest(away):
                    if away == "minimised":
                        self.x.run("xdotool", "windowminimize", "--sync", first.window)
                    else:
                        self.x.activate(elsewhere)
                    self.wait_while_away(first)
                    self.start_second()
                    wait_for("the first copy at the front",
                             lambda: self.x.run("xdotool", "getactivewindow").strip() == first.window, 2,
                             every=0.05)
        finally:
            processes.end(other)
        self.assertEqual(len(self.x.windows_named("Pelmora")), 1)
        self.assertTrue(first.running())
        self.start_play(first)
        first.close()
        self.assertEqual(first.wait_end(), 0)

    @unittest.skipUnless(os.geteuid() == 0 and subprocess.run(
        [sys.executable, "-c", "import os; os.setgid(65534); os.setuid(65534)"]).returncode == 0,
        "needs the rights to act as another user")
    def test_a_lock_held_by_another_user_does_not_keep_the_player_out(self):
        # Another user's process takes the name of this user's lock first.
        squatter = processes.start([sys.executable, "-c", SQUATTER, "pelmora-single-copy-%d" % os.getuid()],
                                   stdout=subprocess.PIPE)
        try:
            self.assertEqual(squatter.stdout.readline().strip(), b"holding")
            game = self.start()
            self.start_play(game)
            game.close()
            self.assertEqual(game.wait_end(), 0)
        finally:
            processes.end(squatter)


# Binds and listens on an abstract socket as the user nobody, then waits.
SQUATTER = """
import os, socket, sys, time
os.setgid(65534)
os.setuid(65534)
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\\0" + sys.argv[1])
s.listen(1)
print("holding", flush=True)
time.sleep(60)
"""


class DisplayScale(GameTestCase):
    """The desktop's scale on X, which desktops publish as Xft.dpi, by the
    rule of platform/screen_scale.h: the nearest whole number where it fits
    the usable area, the exact size between whole numbers where only that
    fits, a smaller whole number, and 640 x 480 only where nothing larger
    fits. Each screen is read back as the rule says it must look."""

    def session(self, size, dpi, panel):
        x = XSession(size=size)
        self.addCleanup(x.stop)
        x.set_scale(dpi)
        if panel:
            x.add_taskbar(panel)
        return x

    def test_each_scale_on_each_screen(self):
        # (Xft.dpi, the screen, a taskbar's height, the window): 125 % rounds
        # to 1; 150 % and 200 % to 2; 300 % to 3, or to 2 on a screen too
        # small for 3; a 1920 x 1080 laptop at 150 % whose taskbar leaves no
        # room for 2 x 2 blocks shows the exact 150 %, and one at 175 % the
        # exact 175 % (the seams' weights uneven, 55 and 201 in 256); and
        # 200 % on a screen with room for no larger window, 640 x 480.
        for dpi, size, panel, window in ((96, "1024x768", 0, (640, 480)), (120, "1024x768", 0, (640, 480)),
                                         (144, "1920x1080", 0, (1280, 960)), (192, "2560x1600", 0, (1280, 960)),
                                         (288, "2560x1600", 0, (1920, 1440)), (288, "1920x1200", 0, (1280, 960)),
                                         (144, "1920x1080", 100, (960, 720)), (168, "1920x1080", 100, (1120, 840)),
                                         (192, "1280x800", 0, (640, 480))):
            with self.subTest(dpi=dpi, screen=size, panel=panel):
                self.assert_one_scale(self.session(size, dpi, panel), *window)


class FailedStart(GameTestCase):
    def test_a_start_that_fails_says_why_in_one_line(self):
        cases = {
            "no display": {"DISPLAY": None},
            "a display with no server": {"DISPLAY": ":%d" % (500 + os.getpid() % 400)},
        }
        for what, change in cases.items():
            with self.subTest(what):
                env = dict(self.x.env)
                for name, value in change.items():
                    if value is None:
                        env.pop(name, None)
                    else:
                        env[name] = value
                began = time.time()
                run = processes.run(RUNNER + [GAME], 10, "a start without a display", cwd=self.folder, env=env)
                self.assertEqual(run.returncode, 255)
                self.assertLess(time.time() - began, 2.0)
                self.assertEqual(run.stdout, b"")
                lines = run.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertTrue(lines[0].startswith("Pelmora cannot start: "), lines[0])


class OtherDepths(GameTestCase):
    def test_x_servers_of_other_depths(self):
        # Channels come back within one level at 30 bits; 16 bits keep 5 or 6
        # bits of each 8, and the screenshot scales them back up.
        for depth, tolerance in ((30, 1), (16, 12)):
            with self.subTest(depth=depth):
                x = XSession(depth=depth)
                # At 30 bits SDL cannot draw into the window's own surface,
                # and the game draws through OpenGL: here Mesa's software
                # rasteriser, which under emulation (the arm64 suite) runs
                # a frame a second on a busy machine, its second after
                # some seconds. What the screen shows is judged once the
                # game has run its first frames.
                game = Game(x, self.folder, frame_seconds=10)
                try:
                    game.wait_for_window()
                    game.wait_for_frames(2)
                    s = self.wait_until(game, lambda s: near(s.at(*SCREEN["title"]), TITLE, tolerance), 5,
                                        what="the title at depth %d" % depth)
                    self.assertTrue(near(s.at(*SCREEN["field"]), half(BACK), tolerance), s.at(*SCREEN["field"]))
                    self.assertTrue(near(s.at(*SCREEN["title"]), TITLE, tolerance), s.at(*SCREEN["title"]))
                    self.assertTrue(near(s.at(*SCREEN["seeThrough"]), half(BACK), tolerance), "black is see-through")
                    game.press("z")
                    s = self.wait_until(game, lambda s: near(s.at(*SCREEN["field"]), BACK, tolerance), 3)
                    self.assertTrue(near(s.at(*SCREEN["castle"]), CASTLE, tolerance))
                    game.close()
                    self.assertEqual(game.wait_end(), 0)
                finally:
                    game.kill()
                    x.stop()


class BadPictures(GameTestCase):
    def plays_and_closes(self, what):
        game = self.start()
        self.wait_until(game, lambda s: s.frame_rate_shown(), 5, what=what + ": the title's frames")
        game.press("z")
        # The bars are drawn whatever pictures are missing: play has begun.
        s = self.wait_until(game, lambda s: s.bar_length(SCREEN["hitPointsBar"]) == 200, 3, what=what + ": play")
        self.assertTrue(game.running(), what)
        self.assertTrue(s.frame_rate_shown(), what + ": frames go on")
        game.close()
        self.assertEqual(game.wait_end(), 0, what)

    def test_missing_pictures(self):
        image = os.path.join(self.folder, "image")
        for name in PICTURES:
            os.rename(os.path.join(image, name), os.path.join(self.folder, name))
            self.plays_and_closes("without " + name)
            os.rename(os.path.join(self.folder, name), os.path.join(image, name))
        for name in PICTURES:
            os.remove(os.path.join(image, name))
        os.rmdir(image)
        self.plays_and_closes("without the image folder")

    def test_damaged_pictures(self):
        image = os.path.join(self.folder, "image")
        good = {n: open(os.path.join(image, n), "rb").read() for n in PICTURES}
        noise = random.Random(7)
        damage = {
            "truncated": lambda data: data[: len(data) // 2],
            "random bytes": lambda data: bytes(noise.randrange(256) for _ in range(4000)),
            "header kept, body noise": lambda data: data[:60] + bytes(noise.randrange(256) for _ in range(4000)),
            "another kind": lambda data: b"GIF89a\x01\x00\x01\x00\x80\x00\x00" + bytes(40),
            "a text file": lambda data: b"not a picture\n" * 10,
        }
        for what, spoil in damage.items():
            for name in PICTURES:
                with open(os.path.join(image, name), "wb") as f:
                    f.write(spoil(good[name]))
            self.plays_and_closes(what)


class Background(GameTestCase):
    def frozen_and_idle(self, game, what):
        self.wait_while_away(game)
        # A frame may still be under way as the focus goes: until two
        # counts a tenth of a second apart agree.
        last = [game.frames()]

        def settled():
            now = game.frames()
            same, last[0] = now == last[0], now
            return same
        wait_for("the frames to stop", settled, 2, every=0.1, seen=lambda: "%d frames" % last[0])
        frames = last[0]
        cpu, before = game.cpu_seconds(), game.shot() if what != "minimised" else None
        # Two seconds in the background: time that must pass to show nothing runs.
        time.sleep(2.0)
        used = (game.cpu_seconds() - cpu) / 2.0
        self.assertLess(used, 0.03, "%s: %.1f %% of a core" % (what, used * 100))
        self.assertEqual(game.frames(), frames, what + ": no frame runs")
        if before is not None:
            self.assertEqual(game.shot().data, before.data, what + ": no frame shown")

    def test_inactive_or_minimised_the_game_waits_and_resumes(self):
        game = self.start()
        self.start_play(game)
        s = self.wait_until(game, lambda s: enemy_columns(s), 8)
        other = processes.start(["xmessage", "-geometry", "200x60+0+0", "elsewhere"], env=self.x.env)
        try:
            elsewhere = wait_for("the other window", lambda: self.x.windows_named("xmessage"), 5)[0]
            self.x.activate(elsewhere)
            self.frozen_and_idle(game, "inactive")
            standing = enemy_columns(game.shot())[0]
            self.x.activate(game.window)
            s = self.wait_until(game, lambda s: enemy_columns(s) and enemy_columns(s)[0] != standing, 2,
                                every=0.1, what="the enemy walking again")
            moved = enemy_columns(s)[0] - standing
            self.assertTrue(0 < moved < 2.5 * 40, "resumed where it stood: moved %d" % moved)

            self.x.run("xdotool", "windowminimize", "--sync", game.window)
            self.frozen_and_idle(game, "minimised")
            self.x.activate(game.window)
            self.wait_until(game, lambda s: enemy_columns(s) or s.bar_length(SCREEN["hitPointsBar"]) < 200, 3,
                            what="play going on after the window came back")
            self.assertTrue(game.running())
        finally:
            processes.end(other)
        game.close()
        self.assertEqual(game.wait_end(), 0)


class ErrorBox(GameTestCase):
    def test_memory_running_out_shows_the_box_and_ends_with_zero(self):
        library = os.environ.get("PELMORA_NO_MEMORY_LIBRARY")
        self.assertTrue(library, "PELMORA_NO_MEMORY_LIBRARY names the preload library")
        # A game object (the marker, made as play begins), and an entry of a
        # list (the first weight dropped).
        for which in ("object:1", "entry:1"):
            with self.subTest(which):
                env = {"LD_PRELOAD": library, "ASAN_OPTIONS": "verify_asan_link_order=0",
                       "PELMORA_FAIL_ALLOCATION": which}
                game = self.start(extra_env=env)
                if which.startswith("entry"):
                    self.start_play(game)
                else:
                    self.wait_for_title(game)
                # Held until the box shows: no frame runs once it does.
                self.x.run("xdotool", "keydown", "z")
                tree = [""]

                def box_shown():
                    tree[0] = self.x.run("xwininfo", "-root", "-tree")
                    return '"エラー"' in tree[0]
                try:
                    wait_for("the error box", box_shown, 5, every=0.2, seen=lambda: tree[0])
                finally:
                    self.x.run("xdotool", "keyup", "z")
                self.assertTrue(game.running(), "the program waits for the box")
                self.x.run("xdotool", "key", "Return")
                self.assertEqual(game.wait_end(3), 0)


if __name__ == "__main__":
    unittest.main()
