#!/usr/bin/env python3
"""Measures the Windows build under Wine beside a floor program built the
same way (bench/floor.cpp, cross-built: clear, copy the background, present,
16 ms pacing), in one run under Xvfb with openbox: the size of pelmora.exe,
start to first frame, CPU per second of the program (and of wineserver),
and the intervals between presents (builds of both that note each one,
bench/windows_present_probe.cpp), on the title and in play.

  bench/windows_perf.py [--seconds 15] [--pairs 3] [--starts 10] [--build build-windows]
"""

import argparse
import os
import statistics
import shutil
import subprocess
import sys
import tempfile
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
import processes  # noqa: E402
from xsession import XSession  # noqa: E402

from cpu_sampling import cpu_seconds  # noqa: E402


def pids_of(pattern):
    out = processes.run(["pgrep", "-f", pattern], 30, "pgrep").stdout.split()
    return [int(p) for p in out]


def start(x, command, name, folder, probe_out):
    began = time.monotonic()
    process = processes.start(["wine"] + command, cwd=folder, env=dict(x.env, PELMORA_PROBE_OUT=probe_out),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = x.wait_for_window(name, 20, process)
    # The first frame: the background's pixels in the window.
    deadline = time.monotonic() + 20
    while True:
        pixels = x.screenshot_rgb(window)
        if any(pixels[(5 * 640 + 300) * 3:(5 * 640 + 300) * 3 + 3]):
            return process, window, (time.monotonic() - began) * 1000
        if time.monotonic() > deadline:
            processes.end(process)
            raise RuntimeError("%s showed no first frame within 20 s of its start" % name)
        time.sleep(0.01)


def frame_intervals(probe_out, seconds):
    """Intervals between presents, in ms, over the steady middle of the run:
    the first two seconds and the last one left out."""
    with open(probe_out) as f:
        presents = [int(line.split()[1]) for line in f if line.startswith("present ")]
    os.remove(probe_out)
    start, end = presents[0] + 2e9, presents[0] + 2e9 + seconds * 1e9
    steady = [t for t in presents if start <= t <= end]
    return sorted((b - a) / 1e6 for a, b in zip(steady, steady[1:]))


def measure(x, what, build, folder, seconds):
    # The builds with every present noted (the game's beside its font).
    exe = os.path.join(build, "tests", "pelmora_probed.exe") if what != "floor" else os.path.join(build, "floor.exe")
    name = "Pelmora" if what != "floor" else "Pelmora floor"
    command = [exe] if what != "floor" else [exe, "image"]
    probe_out = tempfile.mktemp(prefix="pelmora-probe-")
    process, window, first = start(x, command, name, folder, probe_out)
    time.sleep(2)
    if what == "play":
        x.hold("z", 0.1)
    program = pids_of(os.path.basename(exe))
    server = pids_of("wineserver")
    t0, own0, server0 = time.monotonic(), cpu_seconds(program), cpu_seconds(server)
    end = time.time() + seconds
    step = 0
    while time.time() < end:
        if what == "play":
            x.hold(["Right" if step % 12 < 6 else "Left"] + (["x"] if step % 3 == 0 else []), 0.35)
            x.hold("z", 0.08)
            step += 1
        else:
            time.sleep(0.5)
    elapsed = time.monotonic() - t0
    own = 100 * (cpu_seconds(program) - own0) / elapsed
    wineserver = 100 * (cpu_seconds(server) - server0) / elapsed
    x.close(name)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        processes.end(process)
        raise RuntimeError("%s did not end within 10 s of its close" % name)
    intervals = frame_intervals(probe_out, seconds)
    return {"cpu": own, "wineserver": wineserver, "first": first, "median": statistics.median(intervals),
            "p99": intervals[int(0.99 * (len(intervals) - 1))], "max": intervals[-1],
            "rate": 1000.0 / statistics.mean(intervals)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--build", default=os.path.join(TOP, "build-windows"))
    parser.add_argument("--log-pixels", type=int, default=96,
                        help="the display's scale Wine reports (96 is 100 %%, 192 200 %%), on a screen that "
                             "holds the game at it")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    prefix = tempfile.mkdtemp(prefix="pelmora-wine-")
    os.environ.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    processes.run(["wineboot", "-i"], 180, "wineboot making a prefix")
    processes.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                   str(args.log_pixels), "/f"], 60, "LogPixels set")
    # The desktop wineboot made has no display; let it go before a game needs one.
    processes.run(["wineserver", "-w"], 60, "wineserver ending")
    x = XSession(size="2560x1600" if args.log_pixels > 96 else "1024x768")
    results = {"title": [], "play": [], "floor": []}
    try:
        for pair in range(args.pairs):
            for what in ("floor", "title", "play"):
                r = measure(x, what, build, TOP, args.seconds)
                results[what].append(r)
                print("%s %d: %s" % (what, pair + 1, ", ".join("%s=%.2f" % kv for kv in r.items())), flush=True)
    finally:
        x.stop()
        processes.run(["wineserver", "-k"], 30, "wineserver ending")
        shutil.rmtree(prefix, True)
    med = lambda what, key: statistics.median(r[key] for r in results[what])
    size = os.path.getsize(os.path.join(build, "pelmora", "pelmora.exe"))
    lines = ["| measure | floor | title | play |", "|---|---|---|---|"]
    lines.append("| CPU of the program, %% of one core | %.2f | %.2f | %.2f |" % tuple(
        med(w, "cpu") for w in ("floor", "title", "play")))
    lines.append("| CPU against the floor | 1 | %.2f | %.2f |" % tuple(
        med(w, "cpu") / med("floor", "cpu") for w in ("title", "play")))
    lines.append("| CPU of wineserver, %% of one core | %.2f | %.2f | %.2f |" % tuple(
        med(w, "wineserver") for w in ("floor", "title", "play")))
    lines.append("| start to first frame, ms | %.0f | %.0f | - |" % (med("floor", "first"), med("title", "first")))
    for label, key in (("frame interval median, ms", "median"), ("frame interval 99th percentile, ms", "p99"),
                       ("frame interval maximum, ms", "max"), ("frames presented a second", "rate")):
        lines.append("| %s | %.2f | %.2f | %.2f |" % ((label,) + tuple(med(w, key) for w in ("floor", "title", "play"))))
    print("\n".join(lines))
    print("pelmora.exe: %d bytes" % size)


if __name__ == "__main__":
    main()
