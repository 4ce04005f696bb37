#!/usr/bin/env python3
"""What made a build: the Debian packages whose files a build actually ran
or read, found by watching it rather than from a list kept by hand.

  build_inputs.py record LOG COMMAND...
      runs COMMAND under strace, noting every program it runs ("run PATH")
      and every file it opens ("read PATH"), however deep, in LOG (appended
      to); its status is COMMAND's
  build_inputs.py packages LOG...
      the installed Debian packages that own a file the logs name (as
      dpkg's lists have it, through symbolic links and /usr's merge), with
      their versions and architectures: "package version architecture"
      lines, sorted
  build_inputs.py check RECORD
      whether every package a list of that kind names is installed at the
      version it says (status 0), or what differs (status 1)

A compiler run through /usr/bin/c++ counts as the package of the program
the link leads to, and every library it loads, header it reads and helper
it runs (cc1plus, as, ld, node's modules) counts as its own package. Files
that no package owns (the build's own, /tmp, /proc) are left out.
"""

import os
import re
import subprocess
import sys

# execve("/usr/bin/c++", ...) and openat(AT_FDCWD, "/usr/include/stdio.h", O_RDONLY) = 3
CALL = re.compile(r'^(?:\d+\s+)?(?:\[pid\s+\d+\]\s+)?(execve|execveat|open|openat|openat2)\((?:[^,"]*, )?"((?:[^"\\]|\\.)*)"')


def record(log, command):
    # A process already traced cannot be traced again (ptrace), and the
    # outer watch sees all of it anyway: a build watched inside another says
    # so plainly rather than failing in strace.
    if os.environ.get("PELMORA_WATCHED"):
        print("build_inputs.py: %s is already under a watch; watch it apart, or its parts before the whole"
              % " ".join(command), file=sys.stderr)
        return 2
    log = os.path.abspath(log)
    strace = ["strace", "-f", "-qq", "--seccomp-bpf", "-e", "trace=execve,execveat,open,openat,openat2",
              "-e", "status=successful", "-s", "4096", "-o", log + ".part"]
    status = subprocess.call(strace + command, env=dict(os.environ, PELMORA_WATCHED="1"))
    with open(log + ".part", "rb") as part, open(log, "ab") as whole:
        for line in part:
            match = CALL.match(line.decode(errors="replace"))
            if match:
                kind = "run" if match.group(1).startswith("exec") else "read"
                whole.write(("%s %s\n" % (kind, match.group(2))).encode())
    os.remove(log + ".part")
    return status


def owners():
    """Every path dpkg's lists name, and the package (with its architecture
    where it has one) that owns it."""
    owned = {}
    info = "/var/lib/dpkg/info"
    for name in os.listdir(info):
        if not name.endswith(".list"):
            continue
        package = name[:-len(".list")]
        with open(os.path.join(info, name), "rb") as f:
            for line in f:
                path = line.rstrip(b"\n").decode(errors="replace")
                # A file that packages of several architectures share
                # (Multi-Arch: same, the same version) counts as the
                # machine's own.
                if path and (path not in owned or not native(owned[path])) and not os.path.isdir(path):
                    owned[path] = package
    return owned


MACHINE = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()


def native(package):
    return ":" not in package or package.endswith(":" + MACHINE)


def candidates(path):
    """The names dpkg may list a file under: as opened, as the links lead,
    and either side of /usr's merge (/lib and /usr/lib are one folder)."""
    found = [path]
    try:
        found.append(os.path.realpath(path))
    except OSError:
        pass
    more = []
    for p in found:
        for merged in ("/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"):
            if p.startswith(merged + "/"):
                more.append("/usr" + p)
            elif p.startswith("/usr" + merged + "/"):
                more.append(p[len("/usr"):])
    # Every link on the way: /usr/bin/c++ -> /etc/alternatives/c++ -> ...
    step, seen = path, set()
    while os.path.islink(step) and step not in seen:
        seen.add(step)
        step = os.path.join(os.path.dirname(step), os.readlink(step))
        more.append(os.path.normpath(step))
    return found + more


def noted(logs, kinds=("run", "read")):
    """(kind, path) for each file the logs note: "run" or "read"."""
    for log in logs:
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                kind, _, path = line.rstrip("\n").partition(" ")
                if kind in kinds:
                    yield kind, path


def owner(path, owned):
    for name in candidates(path):
        if name in owned:
            return owned[name]
    return None


def packages(logs):
    paths = set(path for _, path in noted(logs))
    owned = owners()
    found = set()
    for path in paths:
        if not path.startswith("/") or path.startswith(("/proc/", "/sys/", "/dev/", "/tmp/")):
            continue
        package = owner(path, owned)
        if package:
            found.add(package)
    if not found:
        return []
    return installed(sorted(found))


def installed(names):
    """ "package version architecture" for each installed package named."""
    shown = subprocess.run(["dpkg-query", "-W", "-f", "${binary:Package} ${Version} ${Architecture}\\n"] + names,
                           capture_output=True, text=True).stdout
    return sorted(set(line for line in shown.splitlines() if line))


def check(recorded):
    """Whether every package a record names is installed at the version
    recorded; says what differs."""
    with open(recorded) as f:
        lines = sorted(set(line.strip() for line in f if line.strip()))
    now = installed([line.split()[0] for line in lines])
    for line in sorted(set(lines) ^ set(now)):
        print("%s %s" % ("was" if line in lines else "now", line), file=sys.stderr)
    return lines == now


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "record":
        return record(sys.argv[2], sys.argv[3:])
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        return 0 if check(sys.argv[2]) else 1
    if len(sys.argv) >= 3 and sys.argv[1] == "packages":
        for line in packages(sys.argv[2:]):
            print(line)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
