"""CPU time of processes, read from the kernel's per-thread scheduler
statistics (nanoseconds): the one way the benchmarks and the tests sample it.
"""

import os


def cpu_seconds(pids):
    """CPU time of every thread of these processes, in seconds. A process or
    thread that has ended meanwhile counts as nothing."""
    total = 0
    for pid in pids:
        try:
            tasks = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for task in tasks:
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
    return total / 1e9
