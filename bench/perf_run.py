#!/usr/bin/env python3
"""Measures the real game side by side with the floor, in one run.

Runs `pelmora` (playing a scripted game: moving, dropping weights, enemies on
the field) and the floor program (clear, copy, present, 16 ms pacing on the
same drawing path) in turns, A B A B, under Xvfb with openbox, and reports
medians and game/floor ratios of: CPU per second, peak resident memory, exec
to first presented frame, frame intervals start to start, and the frame rate
the game itself shows. A preloaded probe notes each present and each
frame-rate text; nothing is added to the game.

  bench/perf_run.py [--seconds 40] [--pairs 3] [--paths software,opengl]
                    [--build build] [--out docs/performance.md]
"""

import argparse
import datetime
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
from xsession import XSession  # noqa: E402


def wait_window(x, name, timeout=10):
    # Let the program start undisturbed: searching for the window runs other
    # programs, which would compete for the CPU while start-up is measured.
    time.sleep(0.4)
    return x.wait_for_window(name, timeout)


def play_for(x, seconds):
    """Start a game and keep it busy: sweep the marker, drop weights."""
    x.hold("z", 0.1)
    end = time.time() + seconds
    step = 0
    while time.time() < end:
        direction = "Right" if (step // 6) % 2 == 0 else "Left"
        x.hold([direction] + (["x"] if step % 3 == 0 else []), 0.35)
        x.hold("z", 0.08)
        step += 1


def run_once(x, kind, build, seconds, path, folder):
    probe_out = tempfile.mktemp(prefix="pelmora-probe-")
    env = dict(x.env, LD_PRELOAD=os.path.join(build, "bench", "libpresent_probe.so"), PELMORA_PROBE_OUT=probe_out)
    if path:
        env["SDL_RENDER_DRIVER"] = path
    command = [os.path.join(build, "pelmora")] if kind == "game" else [os.path.join(build, "bench", "floor")]
    name = "Pelmora" if kind == "game" else "Pelmora floor"
    started = time.monotonic_ns()
    process = subprocess.Popen(command, cwd=folder, env=env)
    wait_window(x, name)
    if kind == "game":
        play_for(x, seconds)
    else:
        time.sleep(seconds)
    x.close(name)
    _, status, usage = os.wait4(process.pid, 0)
    ended = time.monotonic_ns()

    presents, shown = [], []
    with open(probe_out) as f:
        for line in f:
            parts = line.split()
            if parts[0] == "present":
                presents.append(int(parts[1]))
            elif parts[0] == "text" and parts[2] != "FPS:0.0":
                shown.append(float(parts[2][4:]))
    os.remove(probe_out)
    # Steady state: leave out the first second and the closing.
    steady = [t for t in presents if presents[0] + 1e9 <= t <= presents[-1] - 0.5e9]
    intervals = [(b - a) / 1e6 for a, b in zip(steady, steady[1:])]
    intervals.sort()
    return {
        "cpu": 100.0 * (usage.ru_utime + usage.ru_stime) / ((ended - started) / 1e9),
        "rss": usage.ru_maxrss / 1024.0,
        "first": (presents[0] - started) / 1e6,
        "median": statistics.median(intervals),
        "p99": intervals[int(0.99 * (len(intervals) - 1))],
        "max": intervals[-1],
        "over33": sum(1 for i in intervals if i > 33.0),
        "frames": len(presents),
        "shown": statistics.median(shown) if shown else None,
        "shown_range": (min(shown), max(shown)) if shown else None,
        "status": status,
    }


def first_frame_once(x, kind, build, path, folder):
    """Exec to first present alone: start, let it show a few frames, end it."""
    probe_out = tempfile.mktemp(prefix="pelmora-probe-")
    env = dict(x.env, LD_PRELOAD=os.path.join(build, "bench", "libpresent_probe.so"), PELMORA_PROBE_OUT=probe_out)
    if path:
        env["SDL_RENDER_DRIVER"] = path
    command = [os.path.join(build, "pelmora")] if kind == "game" else [os.path.join(build, "bench", "floor")]
    started = time.monotonic_ns()
    process = subprocess.Popen(command, cwd=folder, env=env)
    time.sleep(0.6)
    process.terminate()
    process.wait()
    with open(probe_out) as f:
        first = int(f.readline().split()[1])
    os.remove(probe_out)
    return (first - started) / 1e6


ROWS = [
    ("CPU, % of one core", "cpu", "%.2f"),
    ("peak resident memory, MB", "rss", "%.1f"),
    ("exec to first presented frame, ms", "first", "%.1f"),
    ("frame interval median, ms", "median", "%.2f"),
    ("frame interval 99th percentile, ms", "p99", "%.2f"),
    ("frame interval maximum, ms", "max", "%.2f"),
    ("intervals above 33 ms", "over33", "%d"),
]


def table(results, firsts):
    lines = ["| measure | game | floor | game / floor |", "|---|---|---|---|"]
    for label, key, fmt in ROWS:
        if key == "first":
            g, f = statistics.median(firsts["game"]), statistics.median(firsts["floor"])
        else:
            g = statistics.median(r[key] for r in results["game"])
            f = statistics.median(r[key] for r in results["floor"])
        ratio = "%.2f" % (g / f) if f else "-"
        if key in ("rss", "first", "p99"):
            ratio += " (%+.1f)" % (g - f)
        lines.append("| %s | %s | %s | %s |" % (label, fmt % g, fmt % f, ratio))
    shown = [r["shown"] for r in results["game"] if r["shown"]]
    lows = [r["shown_range"][0] for r in results["game"] if r["shown_range"]]
    highs = [r["shown_range"][1] for r in results["game"] if r["shown_range"]]
    if shown:
        lines.append("| frame rate the game shows (median; lowest to highest) | %.1f; %.1f to %.1f | - | - |"
                     % (statistics.median(shown), min(lows), max(highs)))
    return "\n".join(lines)


def machine():
    model = "unknown CPU"
    try:
        model = re.search(r"model name\s*:\s*(.*)", open("/proc/cpuinfo").read()).group(1)
    except (OSError, AttributeError):
        pass
    memory = re.search(r"MemTotal:\s*(\d+)", open("/proc/meminfo").read()).group(1)
    sdl = subprocess.run(["pkg-config", "--modversion", "sdl2"], capture_output=True, text=True).stdout.strip()
    return "%s, %d cores, %.0f GiB, %s; SDL %s; Xvfb with openbox" % (
        model, os.cpu_count(), int(memory) / 1024 / 1024, platform.platform(), sdl)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=40)
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--paths", default="software,opengl")
    parser.add_argument("--build", default=os.path.join(TOP, "build"))
    parser.add_argument("--launches", type=int, default=15, help="start-ups timed apart from the runs")
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    x = XSession()
    sections = []
    try:
        for path in args.paths.split(","):
            results = {"game": [], "floor": []}
            for pair in range(args.pairs):
                for kind in ("game", "floor"):
                    r = run_once(x, kind, build, args.seconds, path, TOP)
                    results[kind].append(r)
                    print("%s %s pair %d: %s" % (path, kind, pair + 1,
                          ", ".join("%s=%s" % (k, ("%.2f" % v) if isinstance(v, float) else v)
                                    for k, v in r.items())), flush=True)
            firsts = {"game": [], "floor": []}
            for _ in range(args.launches):
                for kind in ("game", "floor"):
                    firsts[kind].append(first_frame_once(x, kind, build, path, TOP))
            print("%s exec to first frame: game %s; floor %s" % (
                path, sorted(round(v, 1) for v in firsts["game"]), sorted(round(v, 1) for v in firsts["floor"])))
            sections.append((path, table(results, firsts)))
    finally:
        x.stop()

    report = ["Measured %s on %s." % (datetime.date.today().isoformat(), machine()),
              "%d pairs of %g s runs, game and floor in turns (A B A B); medians of the runs. Exec to first "
              "frame: median of %d start-ups of each, in turns, with nothing else running." % (
                  args.pairs, args.seconds, args.launches)]
    for path, t in sections:
        report += ["", "### Drawing path: %s" % path, "", t]
    text = "\n".join(report) + "\n"
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
