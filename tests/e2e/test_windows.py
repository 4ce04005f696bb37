"""The Windows build under Wine in a real X server, as a player meets it.

PELMORA_BINARY names pelmora.exe in the folder it ships in (its font beside
it); PELMORA_RUNNER is "wine". The rules are tested natively; these tests
cover what can break on the way to Windows.
"""

import collections
import filecmp
import hashlib
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile

from harness import (BLACK, CASTLE, GAME, PICTURES, RUNNER, SCREEN, TITLE, WHITE, Game, GameTestCase, Screen,
                     XSession, is_title, processes, wait_for)

# The game as built for the tests: pelmora.exe with every present counted
# (bench/windows_present_probe.cpp linked in), by which they count frames.
COUNTED = os.environ.get("PELMORA_COUNTED_BINARY", "")


Box = collections.namedtuple("Box", "caption texts foreground")


class WindowsTestCase(GameTestCase):
    """The shipped folder copied aside, so that nothing written beside the
    game can go unnoticed, with the tests' build of the game beside
    pelmora.exe; Wine's own files stay in WINEPREFIX."""

    # Wine's first window in a new prefix sets up its fonts and drivers.
    window_timeout = 60

    def setUp(self):
        # Wine's desktop lives as long as its wineserver and keeps the display
        # it began with: one left from wineboot (no display) or from the last
        # test (its X server gone) would refuse the game a window.
        processes.run(["wineserver", "-k"], 30, "the last wineserver ending")
        processes.run(["wineserver", "-w"], 30, "the last wineserver ending")
        super().setUp()
        self.assertTrue(COUNTED, "PELMORA_COUNTED_BINARY names the tests' build of the game")
        self.shipped = tempfile.mkdtemp(prefix="pelmora-windows-")
        self.addCleanup(shutil.rmtree, self.shipped, True)
        folder = os.path.join(self.shipped, "pelmora")
        shutil.copytree(os.path.dirname(GAME), folder)
        self.exe = os.path.join(folder, os.path.basename(COUNTED))
        shutil.copy(COUNTED, self.exe)

    def start(self, **kwargs):
        kwargs.setdefault("binary", self.exe)
        return super().start(**kwargs)

    def dialogs(self):
        """Every dialog box on Wine's desktop: its caption, what it says, and
        whether keys go to it. Read on the test's own display, and only once
        a program of the test's has started Wine: the first Wine program
        after the last wineserver ended makes the desktop every later window
        shows on, and starts the server and Wine's services, which keep its
        output open (the read would never end)."""
        out = processes.run(RUNNER + [os.environ["PELMORA_DIALOG_TEXTS"]], 30, "reading the dialog boxes",
                            env=self.x.env).stdout
        boxes = []
        for line in out.decode("utf-8", "replace").splitlines():
            if line.startswith("caption: "):
                boxes.append(Box(line[len("caption: "):], [], False))
            elif line == "foreground" and boxes:
                boxes[-1] = boxes[-1]._replace(foreground=True)
            elif line.startswith("text: ") and boxes:
                escaped = {"\\r": "\r", "\\n": "\n", "\\\\": "\\"}
                boxes[-1].texts.append(re.sub(r"\\[rn\\]", lambda m: escaped[m.group(0)], line[len("text: "):]))
        return boxes

    def assert_nothing_written(self):
        comparison = filecmp.dircmp(os.path.dirname(GAME), os.path.dirname(self.exe),
                                    ignore=[os.path.basename(self.exe)])
        self.assertEqual(comparison.left_only + comparison.right_only + comparison.diff_files, [],
                         "nothing written beside the game")
        self.assertEqual(sorted(os.listdir(self.folder)), ["image"], "nothing written where the game ran")


class WindowAndPlay(WindowsTestCase):
    def assert_window_shows_the_icon(self, game):
        """The window manager is given the program's icon at 16 and 32 pixels;
        the 32 is the icon file's (Wine makes its 16 from that one)."""
        with open(os.path.join(TOP, "packaging", "windows", "pelmora.ico"), "rb") as f:
            expected = icon_file_bitmaps(f.read())
        # As numbers: xprop would draw the icon in characters.
        listed = self.x.run("xprop", "-id", game.window, "-notype", "-f", "_NET_WM_ICON", "32c", " = $0+\n",
                            "_NET_WM_ICON")
        values = [int(v) for v in re.findall(r"\d+", listed.split("=", 1)[-1])]
        shown = {}
        while len(values) >= 2:
            w, h = values[0], values[1]
            shown[w] = [values[2 + y * w:2 + (y + 1) * w] for y in range(h)]
            values = values[2 + w * h:]
        self.assertEqual(sorted(shown), [16, 32], "the window's icons")
        # Where the icon is see-through, only the alpha counts.
        opaque = lambda rows: [[p if p >> 24 else 0 for p in row] for row in rows]
        self.assertEqual(opaque(shown[32]), opaque(expected[32]), "the icon at 32 pixels")

    def test_the_window_the_title_and_a_game(self):
        game = self.start()
        self.assert_fixed_centred_window(game)
        self.assert_window_shows_the_icon(game)
        # The frame rate, in the shipped font.
        self.assert_title(self.wait_for_title(game))
        s = self.start_play(game)
        self.assertEqual(s.at(*SCREEN["castle"]), CASTLE)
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
        second = processes.run(RUNNER + [self.exe], 20, "a second copy", cwd=self.folder, env=self.x.env)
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
        s = self.wait_until(game, lambda s: s.at(*SCREEN["title"]) == TITLE and s.frame_rate_shown(), 5, what="the title")
        self.assertEqual(s.at(*SCREEN["field"]), BLACK, "no background")
        self.assertEqual(s.at(*SCREEN["castle"]), BLACK, "no castle")
        game.press("z")
        self.wait_until(game, lambda s: s.bar_length(SCREEN["hitPointsBar"]) == 200, 3, what="the game playing")
        game.close()
        self.assertEqual(game.wait_end(5), 0)


TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def project_version():
    with open(os.path.join(TOP, "CMakeLists.txt")) as f:
        return re.search(r"project\(pelmora VERSION ([0-9.]+)", f.read()).group(1)


def icon_group_sizes(data, entry_size=14):
    """The sizes an icon group resource lists (a .ico file's directory has
    entries of 16 bytes)."""
    return sorted(data[6 + entry_size * i] or 256 for i in range(struct.unpack_from("<H", data, 4)[0]))


def icon_file_bitmaps(data):
    """Each bitmap of a .ico file by its size: its pixels as ARGB rows, top
    row first (PNG entries are left out)."""
    images = {}
    for i in range(struct.unpack_from("<H", data, 4)[0]):
        entry = 6 + 16 * i
        size = data[entry] or 256
        at = struct.unpack_from("<I", data, entry + 12)[0]
        if data[at:at + 4] == b"\x28\0\0\0":
            pixels = struct.unpack_from("<%dI" % (size * size), data, at + 40)
            images[size] = [list(pixels[(size - 1 - y) * size:(size - y) * size]) for y in range(size)]
    return images


def resource(pe, kind):
    """The data of the first resource of a kind (3 icon, 14 icon group, 16
    version, 24 manifest), or None."""
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            data = entry.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    return None


def version_strings(pe):
    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


class Resources(unittest.TestCase):
    """What Explorer, the taskbar and Properties show of the program, read
    back from the built files."""

    def test_the_program_carries_its_icon_and_manifest(self):
        import pefile
        pe = pefile.PE(GAME)
        with open(os.path.join(TOP, "packaging", "windows", "pelmora.ico"), "rb") as f:
            ico = f.read()
        group = resource(pe, 14)
        self.assertIsNotNone(group, "an icon")
        self.assertEqual(icon_group_sizes(group), [16, 32, 48, 256])
        self.assertEqual(icon_group_sizes(group), icon_group_sizes(ico, 16), "the icon file's sizes")

        manifest = resource(pe, 24).decode("utf-8")
        for windows, guid in (("7", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"),
                              ("8", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38"),
                              ("8.1", "1f676c76-80e1-4239-95bb-83d0f6d0da78"),
                              ("10 and 11", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a")):
            self.assertIn('<supportedOS Id="{%s}"/>' % guid, manifest, "Windows " + windows)
        self.assertIn("<dpiAware", manifest)
        # Aware of the display's scale on each monitor: it scales itself.
        self.assertRegex(manifest, r"<dpiAware [^>]*>true/pm</dpiAware>")
        self.assertRegex(manifest, r"<dpiAwareness [^>]*>PerMonitorV2, PerMonitor</dpiAwareness>")
        self.assertRegex(manifest, r'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"')
        self.assertIn('level="asInvoker"', manifest)

        setup = pefile.PE(os.environ["PELMORA_WINDOWS_SETUP"])
        self.assertEqual(icon_group_sizes(resource(setup, 14)), [16, 32, 48, 256], "the installer's icon")

    def test_every_version_the_program_and_installer_carry_is_the_projects(self):
        import pefile
        version = project_version()
        for path in (GAME, os.environ["PELMORA_WINDOWS_SETUP"]):
            pe = pefile.PE(path)
            name = os.path.basename(path)
            fixed = pe.VS_FIXEDFILEINFO[0]
            four = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            self.assertEqual(four(fixed.FileVersionMS, fixed.FileVersionLS), version + ".0", name + ": file version")
            self.assertEqual(four(fixed.ProductVersionMS, fixed.ProductVersionLS), version + ".0",
                             name + ": product version")
            strings = version_strings(pe)
            self.assertEqual(strings.get("FileVersion"), version, name)
            self.assertEqual(strings.get("ProductVersion"), version, name)
        self.assertTrue(os.path.basename(os.environ["PELMORA_WINDOWS_SETUP"]).startswith("pelmora-%s-" % version))

        pe = pefile.PE(GAME)
        strings = version_strings(pe)
        self.assertEqual(strings.get("ProductName"), "Pelmora")
        self.assertIn("defence game", strings.get("FileDescription", ""))
        self.assertIn("Pelmora developers", strings.get("LegalCopyright", ""))
        self.assertIn("MIT", strings.get("LegalCopyright", ""))
        manifest = resource(pe, 24).decode("utf-8")
        identity = re.search(r'<assemblyIdentity [^>]*name="io.github.pelmora.Pelmora"[^>]*>', manifest)
        self.assertIsNotNone(identity, "the manifest names the program")
        self.assertIn('version="%s.0"' % version, identity.group(0), "the manifest's version")

    def test_the_zip_holds_the_shipped_folder_sorted_and_dated_alike(self):
        """The same folder always gives the same zip: its entries sorted by
        path, one date for all of them, runnable only where runnable."""
        shipped = os.path.dirname(GAME)
        with zipfile.ZipFile(os.environ["PELMORA_WINDOWS_ZIP"]) as archive:
            entries = archive.infolist()
            names = [e.filename for e in entries]
            self.assertEqual(names, sorted(names), "entries sorted by path")
            self.assertEqual(sorted(names), sorted("pelmora/" + p for p in files_under(shipped)))
            self.assertEqual(len({e.date_time for e in entries}), 1, "one date for every entry")
            for e in entries:
                with open(os.path.join(shipped, e.filename[len("pelmora/"):]), "rb") as f:
                    self.assertEqual(archive.read(e), f.read(), e.filename)
                mode = e.external_attr >> 16
                self.assertEqual(mode, 0o100755 if e.filename.endswith(".exe") else 0o100644, e.filename)


class ErrorBox(WindowsTestCase):
    def test_a_game_allocation_that_fails_shows_the_box_and_ok_ends_the_game_with_zero(self):
        failing = os.environ.get("PELMORA_FAILING_ALLOCATION")
        self.assertTrue(failing, "PELMORA_FAILING_ALLOCATION names the test build")
        # Its font stands beside it, as beside the game.
        game = self.start(binary=failing, extra_env={"PELMORA_FAIL_ALLOCATION": "1"})
        self.wait_for_title(game)
        # The first play frame cannot make the player; Z is held until the
        # box shows, as no frame runs once it does.
        self.x.run("xdotool", "keydown", "z")
        try:
            wait_for("the error box", lambda: [b for b in self.dialogs() if b.caption == "エラー"], 10, every=0.3,
                     seen=self.dialogs)
        finally:
            self.x.run("xdotool", "keyup", "z")
        # Windows lists the box a moment before it has the keys.
        wait_for("the error box, with the keys",
                 lambda: [b for b in self.dialogs() if b.caption == "エラー" and b.foreground], 10, every=0.3,
                 seen=self.dialogs)
        boxes = [b for b in self.dialogs() if b.caption == "エラー"]
        self.assertEqual(len(boxes), 1)
        self.assertIn("何らかのエラー", boxes[0].texts)
        self.assertIn("OK", boxes[0].texts)
        self.assertTrue(game.running(), "the program waits for the box")
        self.x.run("xdotool", "key", "Return")
        self.assertEqual(game.wait_end(5), 0)


class Fonts(WindowsTestCase):
    """The text's font: the design's own (MS Gothic, msgothic.ttc) from the
    system's font folder first, the shipped VL Gothic next, then any
    fixed-pitch font there with every character the game writes; with none
    the game plays on without text."""

    IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"  # fixed pitch
    IPA_P_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"  # proportional

    def play_with(self, planted, shipped):
        """Plants fonts in the prefix's font folder and keeps, removes or
        damages the shipped one; the "FPS:" of the frame rate as lit pixels,
        or None when no text is drawn. The game plays and ends either way."""
        fonts = os.path.join(os.environ["WINEPREFIX"], "drive_c", "windows", "Fonts")
        for name, source in planted.items():
            shutil.copy(source, os.path.join(fonts, name))
        try:
            return self.play_with_the_fonts_in_place(shipped)
        finally:
            for name in planted:
                os.remove(os.path.join(fonts, name))

    def play_with_the_fonts_in_place(self, shipped):
        font = os.path.join(os.path.dirname(self.exe), "VL-Gothic-Regular.ttf")
        if not os.path.exists(font + ".kept"):
            shutil.copy(font, font + ".kept")
        shutil.copy(font + ".kept", font)
        if shipped == "removed":
            os.remove(font)
        elif shipped == "damaged":
            with open(font, "r+b") as f:
                f.truncate(2000)
        game = self.start()
        s = self.wait_for_title_or_its_text(game)
        text = [(x, y) for y in range(460, 477) for x in range(560, 592) if s.at(x, y) == WHITE] or None
        self.start_play_without_text(game)
        game.close()
        self.assertEqual(game.wait_end(5), 0)
        game.kill()
        return text

    def wait_for_title_or_its_text(self, game):
        return self.wait_until(game, lambda s: s.at(*SCREEN["title"]) == TITLE, 5, what="the title")

    def start_play_without_text(self, game):
        game.press("z")
        self.wait_until(game, lambda s: s.bar_length(SCREEN["hitPointsBar"]) == 200, 3, what="play")

    def test_the_font_comes_from_the_system_or_beside_the_game_and_the_game_plays_without_one(self):
        vl = self.play_with({}, "kept")
        self.assertTrue(vl, "the shipped font")
        ipa = self.play_with({"msgothic.ttc": self.IPA_GOTHIC}, "removed")
        self.assertTrue(ipa, "the design's own font from the system's font folder")
        self.assertNotEqual(ipa, vl, "the two fonts draw the frame rate apart")
        self.assertEqual(self.play_with({"msgothic.ttc": self.IPA_GOTHIC}, "kept"), ipa,
                         "the design's own font before the shipped one")
        self.assertEqual(self.play_with({"msgothic.ttc": self.IPA_GOTHIC}, "damaged"), ipa)
        self.assertEqual(self.play_with({"ipag.ttf": self.IPA_GOTHIC}, "removed"), ipa,
                         "any fixed-pitch font with the game's characters")
        self.assertIsNone(self.play_with({"ipagp.ttf": self.IPA_P_GOTHIC}, "removed"), "a proportional font")
        self.assertIsNone(self.play_with({}, "damaged"), "a damaged shipped font, and no other")
        self.assertIsNone(self.play_with({}, "removed"), "no font at all")


def installer_words(language):
    """The installer's own words in a language, message by message (words.nsh)."""
    with open(os.path.join(TOP, "packaging", "windows", "words.nsh"), encoding="utf-8") as f:
        table = re.findall(r'^LangString (\w+) \$\{LANG_(\w+)\} "(.*)"$', f.read(), re.M)
    wanted = {"en": "ENGLISH", "ja": "JAPANESE"}[language]
    return {name: text.replace("$\\r$\\n", "\r\n") for name, lang, text in table if lang == wanted}


def files_under(folder):
    """Every file under the folder, by its path there, with its bytes' digest."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return found


class Installer(WindowsTestCase):
    """The installer and the uninstaller, run as a player, a package manager
    and the list of apps run them: the uninstaller by the very strings its
    entry registers (run_registered.exe runs one as written and ends with
    its status)."""

    def setUp(self):
        super().setUp()
        self.setup = os.environ.get("PELMORA_WINDOWS_SETUP")
        self.assertTrue(self.setup, "PELMORA_WINDOWS_SETUP names the installer")
        prefix = os.environ["WINEPREFIX"]
        self.installed = os.path.join(prefix, "drive_c", "Program Files", "Pelmora")
        self.menu = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu",
                                 "Programs", "Pelmora", "Pelmora.lnk")
        # The prefix serves the tests after this one: nothing of a player's
        # left in the folder.
        self.addCleanup(shutil.rmtree, self.installed, True)

    def run_wine(self, *args, timeout=60):
        return processes.run(RUNNER + list(args), timeout, "wine " + " ".join(args), env=self.x.env).returncode

    def start_wine(self, *args, env=None):
        """A Windows program with a window of its own, left running."""
        process = processes.start(RUNNER + list(args), env=env or self.x.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(processes.end, process)
        return process

    def uninstall_key_present(self):
        key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
        return self.run_wine("reg", "query", key) == 0

    def registered(self, name):
        """The status of the uninstall command line registered under
        `name`, run as written, in full (run_registered.exe prints it: Wine
        hands Linux 8 bits of it)."""
        return self.as_written([name], "the registered " + name)

    def as_written(self, arguments, what):
        out = processes.run(RUNNER + [os.environ["PELMORA_RUN_REGISTERED"]] + arguments, 60, what, env=self.x.env)
        said = re.findall(rb"^status (\d+)", out.stdout, re.M)
        return int(said[-1]) if said else out.returncode

    def start_registered(self, name):
        """The uninstall command line registered under `name`, started as
        written and left running; status_of gives its status in full."""
        output = tempfile.TemporaryFile()
        self.addCleanup(output.close)
        process = processes.start(RUNNER + [os.environ["PELMORA_RUN_REGISTERED"], name], env=self.x.env,
                                  stdout=output, stderr=subprocess.DEVNULL)
        process.said = output
        self.addCleanup(processes.end, process)
        return process

    def state(self):
        """What the installation leaves on the machine."""
        return (files_under(self.installed), os.path.isfile(self.menu), self.uninstall_key_present())

    def install(self):
        self.assertEqual(self.run_wine(self.setup, "/S"), 0)
        installed = self.state()
        for name in ["pelmora.exe", "VL-Gothic-Regular.ttf", "LICENSE.txt", "uninstall.exe"] + \
                ["image/" + p for p in PICTURES]:
            self.assertIn(name.replace("/", os.sep), installed[0], name)
        self.assertTrue(installed[1], "the Start-menu entry")
        self.assertTrue(installed[2], "the entry in the list of installed apps")
        return installed

    def answer_the_question(self, how):
        """The installer's or uninstaller's "Pelmora is running" box, once
        keys go to it, answered with a key. Windows lists the box a moment
        before it has the keys; a key pressed in that moment is lost on the
        window it stands over."""
        said = wait_for("the question, with the keys",
                        lambda: [b for b in self.dialogs() if "running" in " ".join(b.texts) and b.foreground], 20,
                        every=0.3, seen=self.dialogs)
        self.assertIn("Pelmora is running. Close the game first, then choose Retry.", said[0].texts)
        self.assertIn("&Retry", said[0].texts)
        self.assertIn("Cancel", said[0].texts)
        self.x.run("xdotool", "key", how)

    def status_of(self, process, what, seconds=20):
        """The exit status of an installer or uninstaller that was answered;
        one still running past the deadline says what boxes it shows."""
        try:
            status = process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.fail("%s still running after %d s; the dialog boxes: %r" % (what, seconds, self.dialogs()))
        if hasattr(process, "said"):
            process.said.seek(0)
            said = re.findall(rb"^status (\d+)", process.said.read(), re.M)
            status = int(said[-1]) if said else status
        return status

    # Under Wine an uninstaller run in place never ends with 0: Wine refuses
    # to move a running program's file (a sharing violation, where Windows
    # allows it), so its own file always waits for the next start, and it
    # ends with 3010. Run from elsewhere it ends with 0 (UninstallerStatus).
    REMOVED_IN_PLACE = 3010

    def assert_gone(self):
        """Everything removed but the uninstaller's own file, which Windows
        deletes with the folder when it next starts. Wine counts as one
        every start of its server after the last has ended (a wine command
        run meanwhile may have brought it about already), and its simulated
        restart (wineboot -r) does so too."""
        self.assertFalse(os.path.exists(self.menu), "the Start-menu entry is gone")
        self.assertFalse(self.uninstall_key_present(), "the uninstall entry is gone")
        self.assertIn(sorted(files_under(self.installed)), ([], ["uninstall.exe"]), "nothing but its own file left")
        processes.run(["wineboot", "-r"], 120, "Wine's simulated restart", env=self.x.env)
        processes.run(["wineserver", "-w"], 60, "the restart's wineserver ending")
        self.assertFalse(os.path.exists(self.installed), "the program's folder is gone after the restart: %s" % (
            sorted(files_under(self.installed)),))

    def window(self, title):
        """The installer's or uninstaller's window, its title beginning so."""
        return wait_for("a window named %s" % title,
                        lambda: self.x.run("xdotool", "search", "--name", "^" + title).split(), 20)[0]

    def test_while_the_game_runs_nothing_is_changed_and_every_caller_hears_so(self):
        installed = self.install()
        with open(self.menu, "rb") as f:
            self.assertIn("pelmora.exe".encode("utf-16-le"), f.read(), "the shortcut shows the program's icon")
        # The game as the Start menu starts it: in its own folder.
        game = self.start(folder=self.installed, binary=os.path.join(self.installed, "pelmora.exe"))
        self.wait_until(game, lambda s: s.frame_rate_shown(), 5, what="the game's frames")

        # The installer says so, and waits for the player to close the game, or cancel.
        setup = self.start_wine(self.setup)
        self.answer_the_question("Escape")
        self.assertEqual(self.status_of(setup, "the installer"), 2, "cancelled")
        self.assertEqual(self.run_wine(self.setup, "/S"), 2, "an install over the running game")
        # The uninstall strings, silent and not: the caller sees the refusal.
        self.assertEqual(self.registered("QuietUninstallString"), 2, "a silent uninstall under the running game")
        uninstall = self.start_registered("UninstallString")
        self.answer_the_question("Escape")
        self.assertEqual(self.status_of(uninstall, "the uninstaller"), 2,
                         "an uninstall under the running game, cancelled")
        self.assertEqual(self.state(), installed, "every file, the Start-menu entry and the uninstall entry intact")
        self.assertTrue(game.running())

        # Closed, the game is removed, and the caller hears success.
        game.close()
        self.assertEqual(game.wait_end(5), 0)
        self.assertEqual(self.registered("QuietUninstallString"), self.REMOVED_IN_PLACE)
        self.assert_gone()

    # Folders a player may choose: Japanese with spaces, the player this game
    # is written for; other scripts, one of them beyond the 16 bits of
    # UTF-16's first plane; and a long path, its longest file (a licence)
    # 240 characters down, near Windows' 260 (each folder within the 255
    # bytes Linux allows a name: Wine cuts a longer one short).
    FOLDERS = ["C:\\ゲーム フォルダ\\ペルモラ", "C:\\Игры и 游戏\\Pelmora 😀",
               "C:\\Program Files\\" + "\\".join([" ".join(["とても長いフォルダの名前"] * 5)] * 3) + "\\ペルモラ"]

    def choose(self, folder):
        """The installation in `folder` (Windows' form) for the checks that
        follow; what the installer makes above it goes when the test ends."""
        parts = folder.split("\\")
        self.installed = os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts[1:])
        self.addCleanup(shutil.rmtree, os.path.join(os.environ["WINEPREFIX"], "drive_c", parts[1]), True)

    def assert_installed(self):
        self.assertTrue(os.path.isfile(os.path.join(self.installed, "uninstall.exe")),
                        "installed into %s: %s" % (self.installed, sorted(files_under(os.path.dirname(self.installed)))))
        installed = self.state()
        self.assertIn("pelmora.exe", installed[0])
        self.assertTrue(installed[1] and installed[2], "the Start-menu entry and the uninstall entry")

    def test_every_folder_a_player_may_choose_silently_is_removed_again(self):
        setup = "Z:" + self.setup.replace("/", "\\")
        for folder in self.FOLDERS:
            with self.subTest(folder=folder):
                self.choose(folder)
                self.assertEqual(self.as_written(["--line", '"%s" /S /D=%s' % (setup, folder)], "the installer"), 0)
                self.assert_installed()
                self.assertEqual(self.registered("QuietUninstallString"), self.REMOVED_IN_PLACE)
                self.assert_gone()

    def test_a_folder_named_in_japanese_on_the_installers_page_is_removed_again(self):
        folder = self.FOLDERS[0]
        self.choose(folder)
        setup = self.start_wine(self.setup)
        window = self.window("Pelmora Setup")
        # The folder pasted over the one the page offers: a player types
        # Japanese through an input method, which xdotool cannot be.
        clipboard = processes.start(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=self.x.env,
                                    stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(processes.end, clipboard)
        clipboard.stdin.write(folder.encode())
        clipboard.stdin.close()
        self.x.activate(window)
        self.x.run("xdotool", "key", "ctrl+a", "BackSpace", "ctrl+v")
        wait_for("the folder in the page's field", lambda: [b for b in self.dialogs() if folder in b.texts], 10,
                 every=0.3, seen=self.dialogs)
        self.x.activate(window)
        self.x.run("xdotool", "key", "Return")
        # Installed, its last page waits to be closed.
        wait_for("the game installed", lambda: os.path.isfile(os.path.join(self.installed, "uninstall.exe")) and
                 [b for b in self.dialogs() if "Completed" in b.texts], 30, every=0.3, seen=self.dialogs)
        self.x.activate(self.window("Pelmora Setup"))
        self.x.run("xdotool", "key", "Return")
        self.assertEqual(self.status_of(setup, "the installer"), 0)
        self.assert_installed()
        uninstall = self.start_registered("UninstallString")
        self.x.activate(self.window("Pelmora Uninstall"))
        self.x.run("xdotool", "key", "Return")
        self.assertEqual(self.status_of(uninstall, "the uninstaller", 30), self.REMOVED_IN_PLACE)
        self.assert_gone()

    def test_a_silent_refusal_leaves_the_playing_game_its_keyboard_and_its_frames(self):
        # The game as it is installed, counting its frames: the tests' build
        # in pelmora.exe's place.
        self.install()
        shutil.copy(COUNTED, os.path.join(self.installed, "pelmora.exe"))
        installed = self.state()
        game = self.start(folder=self.installed, binary=os.path.join(self.installed, "pelmora.exe"))
        self.wait_until(game, lambda s: s.frame_rate_shown(), 5, what="the game's frames")
        game.wait_for_frames(10)
        # The frames counted every 50 ms from before the uninstaller starts
        # until a second after it has ended: the longest time without a new
        # one is what a player would have seen stand still.
        uninstall = self.start_registered("QuietUninstallString")
        seen, since, longest = game.frames(), time.monotonic(), 0.0
        ended_at, deadline = None, time.monotonic() + 20
        while time.monotonic() < (deadline if ended_at is None else ended_at + 1.0):
            time.sleep(0.05)
            now, frames = time.monotonic(), game.frames()
            if frames != seen:
                seen, since = frames, now
            longest = max(longest, now - since)
            if ended_at is None and uninstall.poll() is not None:
                ended_at = now
        self.assertLess(longest, 1.0, "the game showed no new frame for %.1f s beside the silent uninstaller, "
                                      "which %s" % (longest, "ended" if ended_at else "still runs"))
        self.assertEqual(self.status_of(uninstall, "the silent uninstaller"), 2)
        self.assertEqual(self.x.run("xdotool", "getactivewindow").strip(), game.window, "the game keeps the keyboard")
        # Run from its pages, its box asks the player, and may take the
        # keyboard while it shows; closed, the game plays on by itself.
        uninstall = self.start_registered("UninstallString")
        self.answer_the_question("Escape")
        self.assertEqual(self.status_of(uninstall, "the uninstaller"), 2)
        game.wait_for_frames(30)
        self.assertEqual(self.state(), installed, "nothing removed")
        game.close()
        self.assertEqual(game.wait_end(5), 0)

    def test_the_uninstaller_run_as_the_list_of_apps_runs_it_removes_everything(self):
        self.install()
        uninstall = self.start_registered("UninstallString")
        # Its confirmation, then its progress, which closes by itself.
        window = self.window("Pelmora Uninstall")
        self.x.activate(window)
        self.x.run("xdotool", "key", "Return")
        self.assertEqual(self.status_of(uninstall, "the uninstaller", 30), self.REMOVED_IN_PLACE)
        self.assert_gone()

    def test_a_game_started_while_the_installer_or_uninstaller_waits_is_seen(self):
        # The installer's first page shows; then the game starts; then Install.
        setup = self.start_wine(self.setup)
        window = self.window("Pelmora Setup")
        folder = tempfile.mkdtemp(prefix="pelmora-installed-elsewhere-")
        self.addCleanup(shutil.rmtree, folder, True)
        game = self.start()
        self.wait_for_title(game)
        self.x.activate(window)
        self.x.run("xdotool", "key", "Return")
        self.answer_the_question("Escape")
        self.assertEqual(self.status_of(setup, "the installer"), 2)
        self.assertFalse(os.path.exists(os.path.join(self.installed, "pelmora.exe")), "nothing installed")
        game.close()
        self.assertEqual(game.wait_end(5), 0)

        installed = self.install()
        uninstall = self.start_registered("UninstallString")
        window = self.window("Pelmora Uninstall")
        game = self.start()
        self.wait_for_title(game)
        self.x.activate(window)
        self.x.run("xdotool", "key", "Return")
        self.answer_the_question("Escape")
        self.assertEqual(self.status_of(uninstall, "the uninstaller"), 2)
        self.assertEqual(self.state(), installed, "nothing removed")
        game.close()
        self.assertEqual(game.wait_end(5), 0)

    def test_a_copy_that_holds_the_mutex_with_more_rights_counts_as_running(self):
        installed = self.install()
        holder = processes.start(RUNNER + [os.environ["PELMORA_HOLD_MUTEX"]], env=self.x.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(holder.stdout.close)
        self.addCleanup(processes.end, holder)
        self.assertEqual(holder.stdout.readline().strip(), b"holding")
        second = processes.run(RUNNER + [self.exe], 20, "the game beside the holder", cwd=self.folder,
                               env=self.x.env)
        self.assertEqual(second.returncode, 255, "the game does not start")
        self.assertEqual(self.run_wine(self.setup, "/S"), 2, "the installer refuses")
        self.assertEqual(self.registered("QuietUninstallString"), 2, "the uninstaller refuses")
        self.assertEqual(self.state(), installed)
        holder.stdin.close()
        self.assertEqual(holder.wait(10), 0)
        self.assertEqual(self.registered("QuietUninstallString"), self.REMOVED_IN_PLACE)
        self.assert_gone()


    def test_in_japanese_every_page_button_and_box_speaks_japanese(self):
        # A player whose Windows speaks Japanese: Wine's user language from
        # the locale. The words are the table's own (words.nsh) and NSIS's
        # Japanese for its buttons.
        japanese = dict(self.x.env, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        words = installer_words("ja")

        def speaking(caption, *texts):
            found = wait_for("the window %s saying %s" % (caption, texts), lambda: [
                b for b in self.dialogs() if b.caption.startswith(caption) and all(t in b.texts for t in texts)], 30, every=0.3,
                seen=self.dialogs)
            return found[0]

        setup = self.start_wine(self.setup, env=japanese)
        self.window("Pelmora セットアップ")
        speaking("Pelmora セットアップ", words["DIR_TEXT"], words["INSTALL_BUTTON"], "キャンセル", "参照(&R)...")
        self.x.activate(self.window("Pelmora セットアップ"))
        self.x.run("xdotool", "key", "Escape")
        self.assertEqual(self.status_of(setup, "the installer"), 1, "cancelled on its first page")

        # The box while the game runs.
        game = self.start()
        self.wait_for_title(game)
        setup = self.start_wine(self.setup, env=japanese)
        box = wait_for("the question in Japanese", lambda: [b for b in self.dialogs() if words["RUNNING"] in b.texts],
                       30, every=0.3, seen=self.dialogs)[0]
        self.assertTrue(box.caption.startswith("Pelmora セットアップ"), box.caption)
        self.assertTrue(any("再試行" in t for t in box.texts), box.texts)
        self.x.activate(self.window("Pelmora セットアップ"))
        self.x.run("xdotool", "key", "Escape")
        self.assertEqual(self.status_of(setup, "the installer"), 2)
        game.close()
        self.assertEqual(game.wait_end(5), 0)

        # Installed in Japanese: the shortcut says what the game is; the
        # uninstaller's first page, and its button.
        self.assertEqual(processes.run(RUNNER + [self.setup, "/S"], 60, "the installer", env=japanese).returncode, 0)
        with open(self.menu, "rb") as f:
            self.assertIn(words["SHORTCUT_DESCRIPTION"].encode("utf-16-le"), f.read())
        uninstall = processes.start(RUNNER + [os.environ["PELMORA_RUN_REGISTERED"], "UninstallString"], env=japanese,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(processes.end, uninstall)
        self.window("Pelmora アンインストール")
        speaking("Pelmora アンインストール", words["UNINSTALL_TEXT"], words["UNINSTALL_FROM"], words["UNINSTALL_BUTTON"],
                 "キャンセル")
        self.x.activate(self.window("Pelmora アンインストール"))
        self.x.run("xdotool", "key", "Escape")
        self.assertEqual(self.status_of(uninstall, "the uninstaller"), 1)

    # The uninstaller's status is the truth: what it could not remove it
    # says, and ends with 3; cancelled on its first page, it ends with 1 and
    # changes nothing; with everything gone at once, 0; where its own file
    # can only go when Windows next starts, 3010 (assert_gone).

    def test_a_file_that_is_not_ours_stays_and_is_said(self):
        self.install()
        notes = os.path.join(self.installed, "my notes.txt")
        with open(notes, "w") as f:
            f.write("the player's own\n")
        uninstall = self.start_registered("UninstallString")
        self.x.activate(self.window("Pelmora Uninstall"))
        self.x.run("xdotool", "key", "Return")
        said = wait_for("the box saying what remains",
                        lambda: [b for b in self.dialogs() if "could not be removed" in " ".join(b.texts) and b.foreground],
                        30, every=0.3, seen=self.dialogs)
        self.assertIn("Pelmora could not be removed completely. These are still there:\r\nC:\\Program Files\\Pelmora\r\n",
                      " ".join(said[0].texts))
        self.x.run("xdotool", "key", "Return")
        self.assertEqual(self.status_of(uninstall, "the uninstaller"), 3)
        # Its own file waits for the next start under Wine (assert_gone).
        self.assertEqual(sorted(files_under(self.installed)), ["my notes.txt", "uninstall.exe"],
                         "ours gone, the player's kept")
        self.assertFalse(os.path.exists(self.menu))
        self.assertFalse(self.uninstall_key_present())

        # Silent, the status alone says it.
        os.remove(notes)
        self.install()
        with open(notes, "w") as f:
            f.write("the player's own\n")
        self.assertEqual(self.registered("QuietUninstallString"), 3)
        self.assertEqual(sorted(files_under(self.installed)), ["my notes.txt", "uninstall.exe"])

    def test_cancel_on_the_first_page_ends_with_1_and_changes_nothing(self):
        installed = self.install()
        uninstall = self.start_registered("UninstallString")
        self.x.activate(self.window("Pelmora Uninstall"))
        self.x.run("xdotool", "key", "Escape")
        self.assertEqual(self.status_of(uninstall, "the uninstaller"), 1)
        self.assertEqual(self.state(), installed)

    def test_run_from_elsewhere_it_removes_everything_at_once_and_ends_with_0(self):
        # Its own file is then not in the folder: nothing waits for the next
        # start, which Wine brings about for one run in place (assert_gone).
        self.install()
        elsewhere = tempfile.mkdtemp(prefix="pelmora-uninstaller-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        copy = os.path.join(elsewhere, "uninstall.exe")
        shutil.copy(os.path.join(self.installed, "uninstall.exe"), copy)
        # Run as written, as the entry's own strings are (_?= takes the
        # folder unquoted, which Wine's command line would quote).
        command = '"Z:%s" /S _?=C:\\Program Files\\Pelmora' % copy.replace("/", "\\")
        key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
        self.assertEqual(self.run_wine("reg", "add", key, "/v", "Elsewhere", "/t", "REG_SZ", "/d", command, "/f"), 0)
        self.assertEqual(self.registered("Elsewhere"), 0)
        self.assertFalse(os.path.exists(self.installed), sorted(files_under(self.installed)))
        self.assertFalse(os.path.exists(self.menu))
        self.assertFalse(self.uninstall_key_present())


class FineTimer(WindowsTestCase):
    """Windows' timer is held at 1 ms only while frames run. Wine's relay log
    of winmm's two calls, from the shipped program, counts them."""

    def calls(self, game):
        return re.findall(r"Call winmm\.time(Begin|End)Period\(00000001\)", game.printed())

    def test_the_fine_timer_is_given_back_in_the_background_and_taken_again(self):
        self.run_wine_reg = lambda *a: processes.run(RUNNER + ["reg"] + list(a), 30, "wine reg", env=self.x.env)
        self.run_wine_reg("add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ", "/d",
                          "winmm.timeBeginPeriod;winmm.timeEndPeriod", "/f")
        processes.run(["wineserver", "-w"], 30, "the registry written")
        shipped = os.path.join(os.path.dirname(self.exe), "pelmora.exe")
        game = self.start(binary=shipped, extra_env={"WINEDEBUG": "+relay"})
        self.wait_for_title(game)
        wait_for("the timer taken", lambda: self.calls(game) == ["Begin"], 5, seen=lambda: self.calls(game))
        other = processes.start(["xmessage", "-geometry", "200x60+0+0", "elsewhere"], env=self.x.env)
        self.addCleanup(processes.end, other)
        elsewhere = wait_for("the other window", lambda: self.x.windows_named("xmessage"), 5)[0]
        self.x.activate(elsewhere)
        wait_for("the timer given back in the background", lambda: self.calls(game) == ["Begin", "End"], 5,
                 seen=lambda: self.calls(game))
        self.x.activate(game.window)
        self.wait_for_title(game)
        self.x.run("xdotool", "windowminimize", "--sync", game.window)
        wait_for("the timer taken and given back again", lambda: self.calls(game) == ["Begin", "End"] * 2, 5,
                 seen=lambda: self.calls(game))
        self.x.activate(game.window)
        self.wait_for_title(game)
        game.close()
        self.assertEqual(game.wait_end(5), 0)
        self.assertEqual(self.calls(game), ["Begin", "End"] * 3, "given back at the end")


class DisplayScale(WindowsTestCase):
    """The program handles the display's scale itself: each game pixel a
    square block of whole device pixels, never smoothed, the window fixed at
    that size. Wine reports the scale set in the prefix (LogPixels)."""

    def set_scale(self, dpi):
        processes.run(RUNNER + ["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                                "/d", str(dpi), "/f"], 30, "LogPixels set", env=self.x.env)
        processes.run(["wineserver", "-k"], 30, "wineserver ending")
        processes.run(["wineserver", "-w"], 30, "wineserver ending")

    def test_each_scale_by_the_rule_on_each_screen(self):
        # The prefix serves the other tests after this one: back to 100 %.
        self.addCleanup(self.set_scale, 96)
        # (LogPixels, the screen, a taskbar's height, the window): 150 % and
        # 200 % show a pixel as 2 x 2 where the screen holds it, and as 1 x 1
        # where it holds nothing larger; the common laptop, 1920 x 1080 at
        # 150 % with a taskbar that leaves no room for 2 x 2, the exact 150 %.
        # Windows 11 leaves it 954 rows (1008 usable, a 54-row frame at
        # 150 %); Wine's frame is thinner, and a 100-row taskbar leaves it
        # about as few.
        for dpi, screen, panel, window in ((96, "1024x768", 0, (640, 480)), (144, "2560x1600", 0, (1280, 960)),
                                           (192, "2560x1600", 0, (1280, 960)), (192, "1024x768", 0, (640, 480)),
                                           (144, "1920x1080", 100, (960, 720))):
            with self.subTest(dpi=dpi, screen=screen, panel=panel):
                self.set_scale(dpi)
                x = XSession(size=screen)
                self.addCleanup(x.stop)
                if panel:
                    x.add_taskbar(panel)
                self.assert_one_scale(x, *window, binary=self.exe)

    def test_a_change_of_scale_while_it_runs_is_followed_where_the_player_put_the_window(self):
        # Wine never changes the scale under a running program; the message
        # Windows sends then, WM_DPICHANGED with the new scale, is sent as
        # Windows sends it (dpi_changed.exe).
        self.set_scale(96)
        x = XSession(size="2560x1600")
        self.addCleanup(x.stop)
        game = Game(x, self.folder, binary=self.exe)
        self.addCleanup(game.kill)
        game.wait_for_window(self.window_timeout)
        self.assert_scaled_and_playing(x, game, 640, 480)
        x.run("xdotool", "windowmove", game.window, "800", "500")
        moved = wait_for("the window where the player put it", lambda: (lambda g: g if abs(
            g["Absolute upper-left X"] - 800) <= 4 and abs(g["Absolute upper-left Y"] - 500) <= 30 else None)(
                x.geometry(game.window)), 5, seen=lambda: x.geometry(game.window))
        said = processes.run(RUNNER + [os.environ["PELMORA_DPI_CHANGED"], "Pelmora", "192"], 30,
                             "WM_DPICHANGED sent", env=x.env)
        self.assertEqual(said.returncode, 0, said.stderr)
        # It grows about its middle, where the player had put it, not back to
        # the middle of the screen. Under Wine the X server may show the new
        # size a moment before the new place: the two are waited for.
        middle = lambda g: (g["Absolute upper-left X"] + g["Width"] // 2, g["Absolute upper-left Y"] + g["Height"] // 2)
        wait_for("the window at 200 %% about its middle at %s" % (middle(moved),), lambda: (lambda g: g if g[
            "Width"] == 1280 and max(abs(a - b) for a, b in zip(middle(moved), middle(g))) <= 2 else None)(
                x.geometry(game.window)), 5, seen=lambda: x.geometry(game.window))
        self.assert_scaled_and_playing(x, game, 1280, 960, on_the_title=False)
        game.close()
        self.assertEqual(game.wait_end(5), 0)


if __name__ == "__main__":
    unittest.main()
