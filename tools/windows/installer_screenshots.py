#!/usr/bin/env python3
"""Takes the installer's first page and the uninstaller's, in English and in
Japanese (Wine's user language from the locale), into docs/screens/:
installer-en.png, installer-ja.png, uninstaller-en.png, uninstaller-ja.png.

  tools/windows/installer_screenshots.py [SETUP.exe]
      (default: the one in build-windows/; after ./tools/windows-tests.sh,
      which installs what it needs, ja_JP.UTF-8 among it)
"""

import glob
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
import processes  # noqa: E402
from xsession import XSession  # noqa: E402

OUT = os.path.join(TOP, "docs", "screens")
LANGUAGES = {"en": ("C.UTF-8", "Pelmora Setup", "Pelmora Uninstall"),
             "ja": ("ja_JP.UTF-8", "Pelmora セットアップ", "Pelmora アンインストール")}


def window(x, title, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = x.windows_named(title + ".*")
        if found:
            return found[-1]
        time.sleep(0.2)
    raise RuntimeError("no window named %s within %d s" % (title, timeout))


def main():
    setup = sys.argv[1] if len(sys.argv) > 1 else sorted(glob.glob(os.path.join(TOP, "build-windows",
                                                                                  "pelmora-*-win64-setup.exe")))[-1]
    prefix = tempfile.mkdtemp(prefix="pelmora-wine-")
    base = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    x = XSession(size="1024x768")
    try:
        processes.run(["wineboot", "-i"], 180, "wineboot making a prefix", env=base)
        processes.run(["wineserver", "-w"], 60, "wineserver ending", env=base)
        for language, (locale, setup_title, uninstall_title) in LANGUAGES.items():
            env = dict(x.env, **{k: base[k] for k in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")},
                       LANG=locale, LC_ALL=locale)
            installer = processes.start(["wine", setup], env=env)
            shown = window(x, setup_title)
            time.sleep(1.5)
            x.save_png(shown, os.path.join(OUT, "installer-%s.png" % language))
            processes.end(installer)
            processes.run(["wine", setup, "/S"], 60, "installing", env=env)
            uninstaller = processes.start(["wine", os.path.join(prefix, "drive_c", "Program Files", "Pelmora",
                                                                "uninstall.exe"), "_?=C:\\Program Files\\Pelmora"],
                                          env=env)
            shown = window(x, uninstall_title)
            time.sleep(1.5)
            x.save_png(shown, os.path.join(OUT, "uninstaller-%s.png" % language))
            processes.end(uninstaller)
            processes.run(["wineserver", "-k"], 30, "wineserver ending", env=env)
            processes.run(["wineserver", "-w"], 30, "wineserver ending", env=env)
    finally:
        x.stop()
        shutil.rmtree(prefix, True)
    print("screenshots in %s" % OUT)


if __name__ == "__main__":
    main()
