#!/usr/bin/env python3
"""Measures each screen the player meets side by side with the floor, in one
run: the title left idle, play, and the result screen left idle.

Runs `pelmora` and the floor program (clear, copy the background, present,
16 ms pacing, on the same drawing path) in turns under Xvfb with openbox,
once with the game's own pictures and once with a set whose background and
castle hold see-through black (bench/see_through_pictures.py). For each
screen it takes, over a window of steady frames: CPU per second, frame
intervals start to start and the frame rate the game shows; and for each
program its peak resident memory and its exec to first presented frame. A
preloaded probe notes each present and each frame-rate text; nothing is
added to the game.

  bench/perf_run.py [--seconds 12] [--pairs 2] [--paths software,opengl]
                    [--build build] [--launches 15] [--out FILE]
  bench/perf_run.py --scales [--seconds 12] [--pairs 2] [--build build]
                    the title and play at each scale of the desktop beside
                    the floor: under X at 1, 1.5 reduced, 2 and 3, and in a
                    Wayland session (KWin, tools/kwinsession.py, which needs
                    Debian's Python with python3-dbus) at 1.5 and 2
"""

import argparse
import datetime
import os
import platform
import re
import signal
import statistics
import sys
import tempfile
import time

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
import processes  # noqa: E402
from xsession import XSession  # noqa: E402

from cpu_sampling import cpu_seconds  # noqa: E402

SCREENS = ["title", "play", "result"]


def wait_window(x, name, process, timeout=10):
    # Let the program start undisturbed: searching for the window runs other
    # programs, which would compete for the CPU while start-up is measured.
    time.sleep(0.4)
    return x.wait_for_window(name, timeout, process)


def wait_with_usage(process, timeout):
    """The status of a program that is ending, and what it used, within a
    deadline; past it the program is ended and the run fails."""
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            return status, usage
        if time.monotonic() > deadline:
            processes.end(process)
            raise RuntimeError("%s did not end within %g s of its close" % (process.args[0], timeout))
        time.sleep(0.02)


def play_for(x, seconds):
    """Keep a game busy: sweep the marker, drop weights."""
    end = time.time() + seconds
    step = 0
    while time.time() < end:
        direction = "Right" if (step // 6) % 2 == 0 else "Left"
        x.hold([direction] + (["x"] if step % 3 == 0 else []), 0.35)
        x.hold("z", 0.08)
        step += 1


class Run:
    """One program started under the probe, measured over one window."""

    def __init__(self, x, kind, build, path, folder):
        self.probe_out = tempfile.mktemp(prefix="pelmora-probe-")
        env = dict(x.env, LD_PRELOAD=os.path.join(build, "bench", "libpresent_probe.so"),
                   PELMORA_PROBE_OUT=self.probe_out)
        # In a Wayland session the game takes Wayland by itself; the floor,
        # which asks nothing of the session, is told to.
        self.wayland = not hasattr(x, "wait_for_window")
        if self.wayland and kind == "floor":
            env["SDL_VIDEODRIVER"] = "wayland"
        if path:
            env["SDL_RENDER_DRIVER"] = path
        if kind == "floor":
            command, self.name = [os.path.join(build, "bench", "floor"), os.path.join(folder, "image")], "Pelmora floor"
        else:
            command, self.name = [os.path.join(build, "pelmora")], "Pelmora"
        self.x = x
        self.started = time.monotonic_ns()
        self.process = processes.start(command, cwd=folder, env=env)
        if self.wayland:
            # A Wayland client's window is not to be found from outside: the
            # time it takes to show, and more.
            time.sleep(1.5)
            self.window = None
        else:
            self.window = wait_window(x, self.name, self.process)

    def measure(self, seconds, during=None):
        """CPU over the window, as a share of one core; `during` runs meanwhile."""
        self.t0, cpu0 = time.monotonic_ns(), cpu_seconds([self.process.pid])
        if during:
            during(seconds)
        else:
            time.sleep(seconds)
        self.t1, cpu1 = time.monotonic_ns(), cpu_seconds([self.process.pid])
        self.cpu = 100.0 * (cpu1 - cpu0) / ((self.t1 - self.t0) / 1e9)

    def finish(self):
        if self.wayland:
            # Ends the game as a close does; not Popen's terminate, which
            # would reap a program that had ended, and its usage with it.
            os.kill(self.process.pid, signal.SIGTERM)
        else:
            self.x.close(self.name)
        status, usage = wait_with_usage(self.process, 10)
        presents, shown = [], []
        with open(self.probe_out) as f:
            for line in f:
                parts = line.split()
                if parts[0] == "present":
                    presents.append(int(parts[1]))
                elif parts[0] == "text" and parts[2] != "FPS:0.0" and self.t0 <= int(parts[1]) <= self.t1:
                    shown.append(float(parts[2][4:]))
        os.remove(self.probe_out)
        steady = [t for t in presents if self.t0 <= t <= self.t1]
        intervals = sorted((b - a) / 1e6 for a, b in zip(steady, steady[1:]))
        return {
            "cpu": self.cpu,
            "rss": usage.ru_maxrss / 1024.0,
            "median": statistics.median(intervals),
            "p99": intervals[int(0.99 * (len(intervals) - 1))],
            "max": intervals[-1],
            "over33": sum(1 for i in intervals if i > 33.0),
            "shown": statistics.median(shown) if shown else None,
            "status": status,
        }


def sky(run):
    """A pixel of the sky that is not black in either set of pictures."""
    data = run.x.screenshot_rgb(run.window)
    i = (12 * 640 + 324) * 3
    return sum(data[i:i + 3])


def measure(x, what, build, path, folder, seconds):
    if what == "floor":
        run = Run(x, "floor", build, path, folder)
        time.sleep(2)
        run.measure(seconds)
        return run.finish()
    run = Run(x, "game", build, path, folder)
    time.sleep(2)
    if what == "title":
        run.measure(seconds)
    elif what == "play":
        x.hold("z", 0.1)
        run.measure(seconds, lambda s: play_for(x, s))
    else:
        # Start a game and leave it: the castle falls in a minute or two.
        x.hold("z", 0.1)
        time.sleep(1)
        lit = sky(run)
        deadline = time.time() + 300
        while sky(run) > 0.7 * lit:
            if time.time() > deadline:
                raise RuntimeError("the castle did not fall")
            time.sleep(1)
        time.sleep(2)
        run.measure(seconds)
    return run.finish()


def first_frame_once(x, kind, build, path, folder):
    """Exec to first present alone: start, let it show a few frames, end it."""
    probe_out = tempfile.mktemp(prefix="pelmora-probe-")
    env = dict(x.env, LD_PRELOAD=os.path.join(build, "bench", "libpresent_probe.so"), PELMORA_PROBE_OUT=probe_out)
    if path:
        env["SDL_RENDER_DRIVER"] = path
    command = [os.path.join(build, "pelmora")] if kind == "game" else [os.path.join(build, "bench", "floor")]
    started = time.monotonic_ns()
    process = processes.start(command, cwd=folder, env=env)
    time.sleep(0.6)
    processes.end(process)
    with open(probe_out) as f:
        first = int(f.readline().split()[1])
    os.remove(probe_out)
    return (first - started) / 1e6


ROWS = [
    ("CPU, % of one core", "cpu", "%.2f"),
    ("peak resident memory, MB", "rss", "%.1f"),
    ("frame interval median, ms", "median", "%.2f"),
    ("frame interval 99th percentile, ms", "p99", "%.2f"),
    ("frame interval maximum, ms", "max", "%.2f"),
    ("intervals above 33 ms", "over33", "%d"),
    ("frame rate the game shows", "shown", "%.1f"),
]


def table(results):
    lines = ["| measure | floor | title | play | result |", "|---|---|---|---|---|"]
    for label, key, fmt in ROWS:
        cells = []
        for what in ["floor"] + SCREENS:
            values = [r[key] for r in results[what] if r[key] is not None]
            cells.append(fmt % statistics.median(values) if values else "-")
        lines.append("| %s | %s |" % (label, " | ".join(cells)))
    floor = statistics.median(r["cpu"] for r in results["floor"])
    floor_rss = statistics.median(r["rss"] for r in results["floor"])
    lines.append("| CPU against the floor | 1 | %s |" % " | ".join(
        "%.2f" % (statistics.median(r["cpu"] for r in results[s]) / floor) for s in SCREENS))
    lines.append("| memory above the floor, MB | 0 | %s |" % " | ".join(
        "%+.1f" % (statistics.median(r["rss"] for r in results[s]) - floor_rss) for s in SCREENS))
    return "\n".join(lines)


def machine():
    model = "unknown CPU"
    try:
        model = re.search(r"model name\s*:\s*(.*)", open("/proc/cpuinfo").read()).group(1)
    except (OSError, AttributeError):
        pass
    memory = re.search(r"MemTotal:\s*(\d+)", open("/proc/meminfo").read()).group(1)
    sdl = processes.run(["pkg-config", "--modversion", "sdl2"], 30, "pkg-config").stdout.decode().strip()
    return "%s, %d cores, %.0f GiB, %s; SDL %s; Xvfb with openbox" % (
        model, os.cpu_count(), int(memory) / 1024 / 1024, platform.platform(), sdl)


# The desktop's scale: (what, Xft.dpi, the screen, a taskbar's height).
SCALES = [("1 x (100 %)", 96, "1024x768", 0), ("1.5 x, reduced (150 %, the common laptop)", 144, "1920x1080", 100),
          ("2 x (200 %)", 192, "2560x1600", 0), ("3 x (300 %)", 288, "2560x1600", 0)]


# A Wayland session's scale: (what, KWin's scale). The compositor sizes the
# window; the game draws through a renderer (a Wayland window has no
# surface of its own), the floor too.
WAYLAND_SCALES = [("Wayland (KWin), 1.5 x, reduced (150 %)", 1.5), ("Wayland (KWin), 2 x (200 %)", 2)]


def scales_table(build, pairs, seconds):
    """The title and play at each scale of the desktop beside the floor (its
    640 x 480 window as drawn) in the same session: under X on the software
    path, in KWin on the path the game takes there."""
    lines = ["| scale | window | floor CPU, % | title CPU, % | play CPU, % | play against the floor | "
             "play frame interval median, ms | 99th percentile, ms | intervals above 33 ms |",
             "|---|---|---|---|---|---|---|---|---|"]

    def row(what, size, results):
        med = lambda kind, key: statistics.median(r[key] for r in results[kind])
        lines.append("| %s | %d x %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %d |" % (
            what, size[0], size[1], med("floor", "cpu"), med("title", "cpu"), med("play", "cpu"),
            med("play", "cpu") / med("floor", "cpu"), med("play", "median"), med("play", "p99"),
            max(r["over33"] for r in results["play"])))
        print(lines[-1], flush=True)

    for what, dpi, screen, panel in SCALES:
        x = XSession(size=screen)
        try:
            x.set_scale(dpi)
            if panel:
                x.add_taskbar(panel)
            results = {kind: [] for kind in ("floor", "title", "play")}
            for _ in range(pairs):
                for kind in results:
                    results[kind].append(measure(x, kind, build, "software", TOP, seconds))
            run = Run(x, "game", build, "software", TOP)
            size = x.geometry(run.window)
            run.x.close(run.name)
            wait_with_usage(run.process, 10)
        finally:
            x.stop()
        row(what, (size["Width"], size["Height"]), results)
    os.environ.setdefault("PELMORA_KWIN_KEYS", os.path.join(build, "tests", "kwin_fake_keys"))
    from kwinsession import KWinSession
    for what, scale in WAYLAND_SCALES:
        session = KWinSession(scale)
        try:
            results = {kind: [] for kind in ("floor", "title", "play")}
            for _ in range(pairs):
                for kind in results:
                    results[kind].append(measure(session, kind, build, None, TOP, seconds))
        finally:
            session.stop()
        row(what, (round(640 * scale), round(480 * scale)), results)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=12)
    parser.add_argument("--pairs", type=int, default=2)
    parser.add_argument("--paths", default="software,opengl")
    parser.add_argument("--build", default=os.path.join(TOP, "build"))
    parser.add_argument("--launches", type=int, default=15, help="start-ups timed apart from the runs")
    parser.add_argument("--out", default=None)
    parser.add_argument("--scales", action="store_true",
                        help="the title and play at each scale of the desktop beside the floor, and nothing else")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if args.scales:
        text = "Measured %s on %s.\n%d runs of each per scale, in turns; medians over %g s windows.\n\n%s\n" % (
            datetime.date.today().isoformat(), machine(), args.pairs, args.seconds,
            scales_table(build, args.pairs, args.seconds))
        print(text)
        if args.out:
            with open(args.out, "w") as f:
                f.write(text)
        return

    see_through = tempfile.mkdtemp(prefix="pelmora-see-through-")
    made = processes.run([sys.executable, os.path.join(TOP, "bench", "see_through_pictures.py"), see_through], 60,
                         "the see-through pictures")
    if made.returncode:
        raise RuntimeError("the see-through pictures were not made: %s" % made.stderr.decode())
    sets = [("the game's own pictures", TOP), ("a background and castle with see-through black", see_through)]

    x = XSession()
    sections = []
    try:
        for path in args.paths.split(","):
            for set_name, folder in sets:
                results = {what: [] for what in ["floor"] + SCREENS}
                for pair in range(args.pairs):
                    for what in ["floor"] + SCREENS:
                        r = measure(x, what, build, path, folder, args.seconds)
                        results[what].append(r)
                        print("%s, %s, %s %d: %s" % (path, set_name, what, pair + 1, ", ".join(
                            "%s=%s" % (k, ("%.2f" % v) if isinstance(v, float) else v) for k, v in r.items())),
                            flush=True)
                sections.append(("%s, %s" % (path, set_name), table(results)))
            firsts = {"game": [], "floor": []}
            for _ in range(args.launches):
                for kind in ("game", "floor"):
                    firsts[kind].append(first_frame_once(x, kind, build, path, TOP))
            g, f = statistics.median(firsts["game"]), statistics.median(firsts["floor"])
            sections.append(("%s, exec to first presented frame" % path,
                             "game %.1f ms, floor %.1f ms (%+.1f ms); medians of %d start-ups each" % (
                                 g, f, g - f, args.launches)))
    finally:
        x.stop()

    report = ["Measured %s on %s." % (datetime.date.today().isoformat(), machine()),
              "%d runs of each program per set, in turns; medians over %g s windows of steady frames." % (
                  args.pairs, args.seconds)]
    for title, body in sections:
        report += ["", "#### %s" % title, "", body]
    text = "\n".join(report) + "\n"
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
