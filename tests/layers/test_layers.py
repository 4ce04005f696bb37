"""The layers and the file names hold in the source tree, and the check that
guards them catches each way of breaking them, in any implementation of the
seam."""

import os
import shutil
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
from check_layers import misnamed, violations  # noqa: E402


class Layers(unittest.TestCase):
    def tree(self, files):
        """A scratch source tree: {path: include lines}."""
        top = tempfile.mkdtemp(prefix="pelmora-layers-")
        self.addCleanup(shutil.rmtree, top)
        for path, line in files.items():
            os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(top, path), "w") as f:
                f.write("// a file\n%s\nint x;\n" % line)
        return top

    def test_the_source_tree_keeps_its_layers_and_names(self):
        self.assertEqual(violations(TOP), [])
        self.assertEqual(misnamed(TOP), [])

    def test_every_kind_of_break_is_caught(self):
        cases = [
            ("platform/sdl/sdl_draw.cpp", '#include "shell/shell.h"'),
            ("platform/web/web_draw.cpp", '#include "play/play_state.h"'),
            ("platform/web/web_keys.cpp", '#include "platform/sdl/sdl_state.h"'),
            ("platform/platform.h", '#include "scenes/scenes.h"'),
            ("title/title_scene.cpp", '#include "play/play.h"'),
            ("play/play_draw.cpp", '#include "title/title.h"'),
            ("play/play_scene.cpp", '#include "shell/shell.h"'),
            ("title/title.h", '#include "shell/shell.h"'),
            ("scenes/scenes.h", '#include "play/play_state.h"'),
            ("shell/frame_pacing.cpp", '#include "platform/sdl/sdl_state.h"'),
            ("play/play_update.cpp", "#include <SDL.h>"),
            ("play/play_draw.cpp", '#include "platform/picture_header.h"'),
            ("platform/picture_header.cpp", '#include "platform/sdl/sdl_state.h"'),
            ("title/title_scene.cpp", "#include <emscripten.h>"),
            ("shell/main.cpp", "  #  include <unistd.h>"),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line):
                found = violations(self.tree({path: line}))
                self.assertEqual(len(found), 1, found)

    def test_what_the_layers_allow_passes(self):
        allowed = {
            "shell/game_main.cpp": '#include "title/title.h"\n#include "play/play.h"\n#include <cstdio>',
            "play/play_update.cpp": '#include "scenes/scenes.h"\n#include "platform/platform.h"\n#include <list>',
            "platform/web/web_draw.cpp": '#include "platform/web/web_state.h"\n#include <emscripten.h>',
            "platform/sdl/sdl_draw.cpp": '#include "platform/platform.h"\n#include <SDL.h>',
            "platform/sdl/sdl_picture_decode.cpp": '#include "platform/picture_header.h"',
            "platform/picture_header.cpp": '#include "platform/picture_header.h"\n#include <cstring>',
            "tests/anything.cpp": '#include "platform/sdl/sdl_state.h"\n#include "play/play_state.h"',
        }
        self.assertEqual(violations(self.tree(allowed)), [])


    def test_every_kind_of_misnamed_file_is_caught(self):
        cases = [
            ("platform/sdl/unix_clock.cpp", ""),
            ("platform/sdl/clock.cpp", ""),
            ("platform/web/page.js", ""),
            ("play/rules.cpp", ""),
            ("title/scene.h", ""),
            ("platform/sdl/sdl_draw.cpp", "#ifdef _WIN32"),
            ("platform/sdl/mesa_software_rasterisers.cpp", "# if defined(__linux__) && 1"),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line):
                found = misnamed(self.tree({path: line}))
                self.assertEqual(len(found), 1, found)
        # A system's own files may ask which system they are on.
        self.assertEqual(misnamed(self.tree({"platform/sdl/win_clock.cpp": "#ifdef _WIN64"})), [])

    def test_every_way_of_asking_for_the_system_is_caught_in_a_shared_file(self):
        # The compilers' own names and SDL's (SDL_platform.h), and SDL's
        # choice of video driver, in each form of #if.
        conditions = [
            "#ifdef _WIN32", "#if defined(__WINDOWS__)", "#ifdef __WIN32__", "#if __LINUX__", "#ifdef __unix",
            "#if defined __gnu_linux__", "#ifndef __linux", "#elif defined(__MACOSX__)", "#if __APPLE__ && 1",
            "#ifdef __ANDROID__", "#ifdef __FreeBSD__", "#ifdef __HAIKU__", "#if defined(SDL_VIDEO_DRIVER_X11)",
            "#ifdef SDL_VIDEO_DRIVER_WAYLAND", "#ifdef __EMSCRIPTEN__", "#if unix", "#ifdef __CYGWIN__",
        ]
        for line in conditions:
            with self.subTest(line=line):
                found = misnamed(self.tree({"platform/sdl/sdl_events.cpp": line}))
                self.assertEqual(len(found), 1, found)
        # Asking for anything else is no system's business.
        for line in ["#if SDL_VERSION_ATLEAST(2, 26, 0)", "#ifdef PELMORA_unix_socket", "#if UNIXLIKE_TIME"]:
            with self.subTest(line=line):
                self.assertEqual(misnamed(self.tree({"platform/sdl/sdl_events.cpp": line})), [])

    def test_each_systems_files_are_built_for_that_system_alone(self):
        def cmake(shared, windows, linux):
            files = lambda names: "".join("\n  platform/sdl/%s" % n for n in names)
            return ("add_library(pelmora_platform_sdl STATIC%s)\nif(WIN32)\n  target_sources(pelmora_platform_sdl "
                    "PRIVATE%s)\nelse()\n  target_sources(pelmora_platform_sdl PRIVATE%s)\nendif()\n" % (
                        files(shared), files(windows), files(linux)))
        good = (["sdl_draw.cpp", "mesa_software_rasterisers.cpp"], ["win_clock.cpp"],
                ["posix_clock.cpp", "linux_drawing_path.cpp", "x11_display.cpp", "fontconfig_font_search.cpp"])
        bad = [
            (["sdl_draw.cpp", "win_clock.cpp"], ["win_display.cpp"], ["posix_clock.cpp"]),
            (["sdl_draw.cpp"], ["win_clock.cpp", "posix_clock.cpp"], ["x11_display.cpp"]),
            (["sdl_draw.cpp"], ["win_clock.cpp"], ["posix_clock.cpp", "win_display.cpp"]),
            (["sdl_draw.cpp", "linux_drawing_path.cpp"], ["win_clock.cpp"], ["posix_clock.cpp"]),
        ]
        top = self.tree({})
        with open(os.path.join(top, "CMakeLists.txt"), "w") as f:
            f.write(cmake(*good))
        self.assertEqual(misnamed(top), [])
        for case in bad:
            with self.subTest(case=case):
                with open(os.path.join(top, "CMakeLists.txt"), "w") as f:
                    f.write(cmake(*case))
                self.assertEqual(len(misnamed(top)), 1, misnamed(top))


if __name__ == "__main__":
    unittest.main()
