#!/usr/bin/env python3
"""Guards the layers of the game by its #include lines, and the names of its
files by their folders.

    shell/                on top: start-up, the scene loop, frame pacing
    title/   play/        the scenes; neither includes the other
    scenes/               what every scene shares
    platform/platform.h   the seam to the machine, and beside it what the
                          implementations share (platform/*.h)
    platform/<impl>/      one folder per implementation of the seam

A folder may include its own files and those of the layers below it. Above
the seam only platform/platform.h is seen of platform/, and only the C++
standard library (headers without an extension) is included in <...>: the
game reaches the machine through the seam alone. An implementation of the
seam includes the headers beside the seam and its own, nothing of the game
and nothing of another implementation.

Every file is named for what it holds, with a prefix its folder asks for:
a scene's files carry the scene's folder (title_scene.cpp, play_state.h), and
a platform file the library or system it talks to (sdl_ and mesa_ on every
desktop; posix_, linux_, x11_ and fontconfig_ on Linux only; win_ on Windows
only; web_ in the browser). CMake takes each system's files for that system
alone, and the files every desktop shares hold no #if of a system: a
counterpart for another system is a file of its own.

  tools/check_layers.py [TOP]     prints each break of either; exit 1 if any
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

# What each game folder may include, besides the seam.
GAME_LAYERS = {
    "shell": ("shell/", "title/", "play/", "scenes/"),
    "title": ("title/", "scenes/"),
    "play": ("play/", "scenes/"),
    "scenes": ("scenes/",),
}
SEAM = "platform/platform.h"


def allowed(source, include, quoted):
    """Why this include breaks the layers, or None when it keeps them."""
    top = source.split("/")[0]
    if top in GAME_LAYERS:
        if not quoted:
            if "." in include:
                return "the game includes only the standard library in <...>; the machine is reached through %s" % SEAM
            return None
        ours = GAME_LAYERS[top]
        if include == SEAM or include.startswith(ours):
            return None
        return "%s/ may include only %s" % (top, ", ".join(ours + (SEAM,)))
    if top == "platform":
        if not quoted:
            return None if source != SEAM or "." not in include else "the seam includes only the standard library"
        shared = include.startswith("platform/") and include.count("/") == 1
        if source.count("/") == 1:
            # The seam and what every implementation shares, beside it.
            return None if shared else "platform/ itself includes only its own headers"
        implementation = "/".join(source.split("/")[:2]) + "/"
        if shared or include.startswith(implementation):
            return None
        if include.startswith("platform/"):
            return "an implementation of the seam includes nothing of another"
        return "the platform includes nothing of the game"
    return None


def sources(top):
    for folder in list(GAME_LAYERS) + ["platform"]:
        for root, _, files in os.walk(os.path.join(top, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(root, name)
                    yield os.path.relpath(path, top).replace(os.sep, "/"), path


def violations(top):
    found = []
    for source, path in sources(top):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                reason = allowed(source, match.group(2), match.group(1) == '"')
                if reason:
                    found.append("%s:%d: #include %s%s%s: %s" % (
                        source, number, match.group(1), match.group(2), '"' if match.group(1) == '"' else ">",
                        reason))
    return found


# The prefixes a folder's files may carry.
NAME_PREFIXES = {
    "title": ("title",),
    "play": ("play",),
    "scenes": ("scenes",),
    "platform/sdl": ("sdl_", "mesa_", "posix_", "linux_", "x11_", "fontconfig_", "win_"),
    "platform/web": ("web_",),
}
SHARED_ON_DESKTOPS = ("sdl_", "mesa_")
LINUX_ONLY = ("posix_", "linux_", "x11_", "fontconfig_")
WINDOWS_ONLY = ("win_",)
# Every macro a file could ask which system, compiler or display it is built
# for: the compilers' own (Windows, Linux and the other Unixes, Apple,
# Android, the BSDs, Emscripten), SDL's names for the same (SDL_platform.h:
# __WINDOWS__, __WIN32__, __LINUX__, __MACOSX__ and the rest) and SDL's
# choice of video driver (SDL_VIDEO_DRIVER_X11 and the like).
SYSTEM_MACROS = (
    r"_WIN32|_WIN64|WIN32|_WINDOWS|__WIN32__|__WINDOWS__|__WINRT__|__CYGWIN__|__MINGW32__|__MINGW64__|_MSC_VER|"
    r"__GDK__|__XBOXONE__|__XBOXSERIES__|"
    r"__linux__|__linux|linux|__gnu_linux__|__LINUX__|__unix__|__unix|unix|_POSIX_VERSION|__ANDROID__|__ANDROID|"
    r"__APPLE__|__MACH__|__MACOSX__|__MACOS__|__IPHONEOS__|__TVOS__|TARGET_OS_\w+|"
    r"__FreeBSD__|__FREEBSD__|__NetBSD__|__NETBSD__|__OpenBSD__|__OPENBSD__|__DragonFly__|__bsdi__|__BSDI__|"
    r"__sun|__sun__|__SOLARIS__|__HAIKU__|__hpux|__HPUX__|_AIX|__AIX__|__QNXNTO__|__riscos__|__RISCOS__|"
    r"__OS2__|__VITA__|__3DS__|__PSP__|__PS2__|__NGAGE__|__EMSCRIPTEN__|__NACL__|"
    r"SDL_VIDEO_DRIVER_\w+|SDL_PLATFORM_\w+")
SYSTEM_CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b.*\b(%s)\b" % SYSTEM_MACROS)


def misnamed(top):
    """Files named against their folder's rule, and shared desktop files that
    branch on the system."""
    found = []
    for folder, prefixes in NAME_PREFIXES.items():
        path = os.path.join(top, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(SOURCE_SUFFIXES + (".js",)):
                continue
            if not name.startswith(prefixes):
                found.append("%s/%s: a file of %s/ is named %s" % (folder, name, folder, " or ".join(
                    p + "..." for p in prefixes)))
            elif folder == "platform/sdl" and name.startswith(SHARED_ON_DESKTOPS):
                with open(os.path.join(path, name), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if SYSTEM_CONDITION.match(line):
                            found.append("%s/%s:%d: %s: a file every desktop shares holds no #if of a system; "
                                         "give the other system a file of its own" % (folder, name, number,
                                                                                      line.strip()))
    return found + misplaced_in_cmake(top)


def cmake_list(text, opening):
    """The platform/sdl/ files named from `opening` to its closing bracket."""
    at = text.find(opening)
    if at < 0:
        return None
    body = text[at + len(opening):text.index(")", at + len(opening))]
    return re.findall(r"platform/sdl/([\w.]+)", body)


def misplaced_in_cmake(top):
    """Each system's files in the build of that system alone."""
    path = os.path.join(top, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lists = {
        "every desktop": (cmake_list(text, "add_library(pelmora_platform_sdl "), SHARED_ON_DESKTOPS),
        "Windows": (cmake_list(text, "if(WIN32)\n  target_sources(pelmora_platform_sdl"), WINDOWS_ONLY),
        "Linux": (cmake_list(text, "else()\n  target_sources(pelmora_platform_sdl"), LINUX_ONLY),
    }
    found = []
    for system, (names, prefixes) in lists.items():
        if names is None:
            found.append("CMakeLists.txt: no list of the platform's files for %s" % system)
            continue
        for name in names:
            if not name.startswith(prefixes):
                found.append("CMakeLists.txt: platform/sdl/%s is built for %s, where only %s files belong" % (
                    name, system, " and ".join(prefixes)))
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(top) + misnamed(top)
    for v in found:
        print(v)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
