"""The build information names every Debian package that built the
release: here, of the packages the test command builds again (the site and
the Windows packages, tools/release.sh --rebuild), in the folder
PELMORA_REBUILT names."""

import os
import re
import sys
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
import build_inputs  # noqa: E402

REBUILT = os.environ.get("PELMORA_REBUILT", "")

# What is known to build them: Emscripten and the LLVM under it (of the
# release's own version: # stands for its number), the minifier of the
# site's scripts, the picture and font tools, MinGW-w64 with its headers
# and zlib, NSIS, and CMake and Ninja.
KNOWN = ["emscripten", "clang-#", "lld-#", "llvm-#", "libllvm#", "binaryen", "node-terser", "nodejs",
         "libstb-dev", "fonts-vlgothic", "python3-pil", "cmake", "ninja-build", "g++-mingw-w64-x86-64-posix",
         "gcc-mingw-w64-x86-64-posix", "binutils-mingw-w64-x86-64", "mingw-w64-x86-64-dev", "libz-mingw-w64-dev",
         "nsis"]


class BuildInformation(unittest.TestCase):
    def setUp(self):
        self.assertTrue(REBUILT, "PELMORA_REBUILT names a folder where release.sh --rebuild ran")
        with open(os.path.join(REBUILT, "buildinfo.txt")) as f:
            self.named = set(line.split()[0].split(":")[0] for line in f if line.startswith("  ") and
                             len(line.split()) == 3)

    def test_every_tool_known_to_build_the_packages_is_named(self):
        known = [re.compile(re.escape(p).replace("\\#", r"\d+")) for p in KNOWN]
        self.assertEqual([p.pattern for p in known if not any(p.fullmatch(n) for n in self.named)], [])

    def test_every_program_the_build_ran_is_named_by_its_package(self):
        owned = build_inputs.owners()
        missing = set()
        for _, path in build_inputs.noted([os.path.join(REBUILT, "build-inputs.log")], kinds=("run",)):
            package = build_inputs.owner(path, owned)
            if package and package.split(":")[0] not in self.named:
                missing.add("%s (%s)" % (package, path))
        self.assertEqual(sorted(missing), [])


if __name__ == "__main__":
    unittest.main()
