#!/usr/bin/env python3
"""Guards the layers of the game by its #include lines.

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

  tools/check_layers.py [TOP]     prints each include against the layers; exit 1 if any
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


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(top)
    for v in found:
        print(v)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
