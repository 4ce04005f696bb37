#!/usr/bin/env python3
"""within.py DEADLINE WHAT COMMAND...: runs COMMAND, and ends it and
everything it started, however deep, when it runs past DEADLINE (seconds,
or with a suffix: 90s, 25m), when this is asked to end (TERM, INT or HUP),
and when COMMAND itself ends, so that nothing it started outlives it.

Process groups cannot promise that: every `timeout`, and every program
that makes a session or a group of its own (a test harness, Wine, an X
server), leaves the group it was started in. This program becomes the
"subreaper" of what it starts (prctl PR_SET_CHILD_SUBREAPER): whatever is
orphaned below it is handed to it rather than to init, so the whole tree
stays in sight, whatever groups it makes. Ending it is a sweep: TERM to
every process of the tree at once, so that each script's own clean-up (a
trap that removes a folder, a harness's clean-ups) runs while nothing below
it holds it up; then, after a grace (PELMORA_KILL_AFTER seconds, 20 by
default), KILL to whatever is left, until nothing is. A `within` inside
gets half the grace of the one outside it, so that the inner one has ended
its own tree, and the script around it has cleaned up, before the outer
one's grace runs out.

The status is COMMAND's; 124 past the deadline (and it says what it was
waiting for); 128 + the signal when asked to end.
"""

import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def seconds(text):
    units = {"s": 1, "m": 60, "h": 3600}
    if text and text[-1] in units:
        return float(text[:-1]) * units[text[-1]]
    return float(text)


def tree(root):
    """Every living process below root, by the parents /proc gives."""
    parents = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name, "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The name in parentheses may hold anything, spaces and parentheses too.
        fields = stat[stat.rindex(b")") + 2:].split()
        if fields[0] != b"Z":
            parents[int(name)] = int(fields[1])
    below, frontier = set(), {root}
    while frontier:
        frontier = {pid for pid, parent in parents.items() if parent in frontier and pid not in below}
        below |= frontier
    return below


class Supervisor:
    def __init__(self, command, grace):
        self.statuses = {}
        self.asked = None
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, self.on_signal)
        self.child = subprocess.Popen(command, env=dict(os.environ, PELMORA_KILL_AFTER="%g" % (grace / 2)))

    def on_signal(self, number, _):
        if self.asked is None:
            self.asked = number

    def reap(self):
        """Collects every child that has ended, the orphans handed to us
        among them; the command's own status is kept."""
        while True:
            try:
                pid, status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                return
            self.statuses[pid] = os.waitstatus_to_exitcode(status)

    def signal_tree(self, number):
        for pid in tree(os.getpid()):
            try:
                os.kill(pid, number)
            except (ProcessLookupError, PermissionError):
                pass

    def sweep(self, grace):
        """Ends the whole tree: TERM, a grace to clean up, then KILL."""
        self.signal_tree(signal.SIGTERM)
        deadline = time.monotonic() + grace
        while tree(os.getpid()) and time.monotonic() < deadline:
            self.reap()
            time.sleep(0.05)
        while tree(os.getpid()):
            self.signal_tree(signal.SIGKILL)
            self.reap()
            time.sleep(0.02)
        self.reap()

    def run(self, limit, grace):
        """The command's status; None past the deadline."""
        deadline = time.monotonic() + limit
        while self.child.pid not in self.statuses and self.asked is None and time.monotonic() < deadline:
            self.reap()
            time.sleep(0.05)
        ended = self.child.pid in self.statuses
        asked = self.asked
        self.sweep(grace)
        if ended:
            return self.statuses[self.child.pid]
        if asked is not None:
            return -asked
        return None

def main():
    if len(sys.argv) < 4:
        print("within.py DEADLINE WHAT COMMAND...", file=sys.stderr)
        return 2
    limit, what, command = seconds(sys.argv[1]), sys.argv[2], sys.argv[3:]
    grace = float(os.environ.get("PELMORA_KILL_AFTER", "20"))
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    try:
        supervisor = Supervisor(command, grace)
    except OSError as e:
        print("%s: cannot be started: %s" % (what, e), file=sys.stderr)
        return 127
    status = supervisor.run(limit, grace)
    if status is None:
        print("%s: still running after %s, ended" % (what, sys.argv[1] if sys.argv[1][-1:].isalpha()
                                                       else sys.argv[1] + " s"), file=sys.stderr, flush=True)
        return 124
    # A command ended by a signal shows as the shell shows it.
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
