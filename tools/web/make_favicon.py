#!/usr/bin/python3
"""The site's icon: the program's own icon (packaging/windows/pelmora.ico,
drawn by the picture generator) at 32 pixels, as a PNG of a kilobyte or so,
where the whole icon file, with its 256-pixel picture, takes sixteen: a
browser fetches it while the page loads.

  make_favicon.py ICON.ico OUT.png
"""

import sys

from PIL import Image


def main():
    icon = Image.open(sys.argv[1])
    icon.size = (32, 32)
    icon.load()
    icon.convert("RGBA").save(sys.argv[2], "PNG", optimize=True)


if __name__ == "__main__":
    main()
