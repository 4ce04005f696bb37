#!/usr/bin/env python3
"""Makes the packages CPack has just made the same bytes on any file system.
CPack writes a tarball's and a zip's members in the order the file system
lists its staging folder (tmpfs, as /tmp is on Debian 13, and ext4 list them
differently), and counts the folders' own sizes, which differ between file
systems too, in a .deb's Installed-Size. Here the archives' members are put
in the order of their names, everything else about them kept, and
Installed-Size is counted as dpkg counts it (deb-substvars(5): each file's
size in KiB rounded up, and one KiB for anything else).
    same_bytes_anywhere.py PACKAGE...   (.deb, .tar.gz and .zip; others are
                                        left as they are)
"""

import gzip
import io
import os
import re
import sys
import tarfile
import zipfile


def sorted_zip(path):
    with zipfile.ZipFile(path) as old:
        members = [(info, old.read(info)) for info in old.infolist()]
    with zipfile.ZipFile(path + ".new", "w") as new:
        for info, data in sorted(members, key=lambda m: m[0].filename):
            new.writestr(info, data, compress_type=info.compress_type)
    os.replace(path + ".new", path)


def sorted_tar(data, change=None):
    """The tar archive in data (bytes) with its members in name order;
    change(info, content) may give a member other content."""
    members = []
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:") as old:
        for info in old.getmembers():
            content = old.extractfile(info).read() if info.isfile() else None
            if change is not None and content is not None:
                content = change(info, content)
                info.size = len(content)
            members.append((info, content))
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:", format=tarfile.GNU_FORMAT) as new:
        for info, content in sorted(members, key=lambda m: m[0].name):
            new.addfile(info, io.BytesIO(content) if content is not None else None)
    return out.getvalue()


def gzipped(data):
    # No name and no date in the header: the bytes are the content's alone.
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0, compresslevel=9) as f:
        f.write(data)
    return out.getvalue()


def sorted_tar_gz(path):
    with open(path, "rb") as f:
        data = gzip.decompress(f.read())
    with open(path + ".new", "wb") as f:
        f.write(gzipped(sorted_tar(data)))
    os.replace(path + ".new", path)


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    at, members = 8, []
    while at < len(data):
        header = data[at:at + 60]
        name, size = header[:16].decode().strip().rstrip("/"), int(header[48:58])
        members.append((name, header, data[at + 60:at + 60 + size]))
        at += 60 + size + (size & 1)
    return members


def ar_archive(members):
    out = bytearray(b"!<arch>\n")
    for _, header, content in members:
        out += header[:48] + b"%-10d" % len(content) + header[58:60] + content
        if len(content) & 1:
            out += b"\n"
    return bytes(out)


def installed_kib(data_tar):
    total = 0
    with tarfile.open(fileobj=io.BytesIO(data_tar), mode="r:*") as tar:
        for info in tar.getmembers():
            if info.name in (".", "./"):
                continue
            total += (info.size + 1023) // 1024 if info.isfile() else 1
    return total


def counted_deb(path):
    with open(path, "rb") as f:
        members = ar_members(f.read())
    data = next(content for name, _, content in members if name.startswith("data.tar"))
    kib = installed_kib(data)

    def control(info, content):
        if os.path.basename(info.name) != "control":
            return content
        return re.sub(rb"^Installed-Size: *\d+$", b"Installed-Size: %d" % kib, content, flags=re.M)
    members = [(name, header, gzipped(sorted_tar(gzip.decompress(content), control)))
               if name == "control.tar.gz" else (name, header, content) for name, header, content in members]
    with open(path + ".new", "wb") as f:
        f.write(ar_archive(members))
    os.replace(path + ".new", path)


def main(paths):
    for path in paths:
        if path.endswith(".deb"):
            counted_deb(path)
        elif path.endswith(".tar.gz"):
            sorted_tar_gz(path)
        elif path.endswith(".zip"):
            sorted_zip(path)


if __name__ == "__main__":
    main(sys.argv[1:])
