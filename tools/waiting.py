"""The one way the tests, the benchmarks and the sessions wait for what they
can see: poll it with a deadline, and, when the deadline passes, say what
was awaited and what was seen last. A fixed sleep stands only for time that
must pass."""

import time


def wait_for(what, test, timeout, every=0.1, seen=lambda: ""):
    """Polls test() until it gives something true, within timeout seconds,
    and gives that; fails saying what was awaited and, from seen(), what was
    seen last."""
    deadline = time.monotonic() + timeout
    while True:
        found = test()
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError("%s: not within %g s; last seen: %s" % (what, timeout, seen()))
        time.sleep(every)
