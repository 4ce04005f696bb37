#!/usr/bin/env python3
"""Zips a folder so that the same folder always gives the same zip: its files
sorted by path, each dated at the source's time (SOURCE_DATE_EPOCH, when
set), with the permissions of an ordinary or a runnable file and no other
time or owner of the machine it was made on.

  zip_folder.py FOLDER ZIP      (FOLDER's name is the zip's top folder)
"""

import os
import sys
import time
import zipfile


def main():
    folder, out = sys.argv[1], sys.argv[2]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    # A zip records local times from 1980 on, to the even second.
    date = time.gmtime(max(epoch, 315532800))[:6]
    parent = os.path.dirname(os.path.abspath(folder))
    paths = []
    for root, _, names in os.walk(folder):
        paths += [os.path.join(root, name) for name in names]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(paths, key=lambda p: os.path.relpath(p, parent)):
            entry = zipfile.ZipInfo(os.path.relpath(path, parent).replace(os.sep, "/"), date)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            runnable = os.stat(path).st_mode & 0o100
            entry.external_attr = (0o100755 if runnable else 0o100644) << 16
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
