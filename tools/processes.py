"""Programs started by the tests, the benchmarks and the screenshot tool:
each in a process group of its own, with a deadline, and ended group and all
when it runs past it or when whoever started it ends, however that ends.

A Wine program leaves helpers behind in its group, and an X server outlives
a test that crashed: nothing started here may be left running.
"""

import atexit
import ctypes
import os
import signal
import subprocess
import time

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)
_started = []


def _ends_with_its_starter():
    # In the child, before it runs the program: the kernel kills it when the
    # starter ends, even by SIGKILL, where no handler of ours can run.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def start(args, **kwargs):
    """Popen in a process group of its own, ended with the caller; refused
    once the run has been asked to end."""
    if _ending:
        raise Ended("asked to end: %s is not started" % args[0])
    process = subprocess.Popen(args, start_new_session=True, preexec_fn=_ends_with_its_starter, **kwargs)
    _started.append(process)
    return process


def _group_alive(group):
    try:
        os.killpg(group, 0)
        return True
    except (ProcessLookupError, PermissionError):
        return False


def end(process, grace=3):
    """Ends the process's whole group: asked to end, and killed after grace
    seconds if any of it is still there; its pipes are closed."""
    try:
        os.killpg(process.pid, signal.SIGTERM)
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            process.poll()  # a leader not yet waited for still counts
            if not _group_alive(process.pid):
                break
            time.sleep(0.02)
        else:
            os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    if process.poll() is None:
        process.kill()
    process.wait()
    for pipe in (process.stdin, process.stdout, process.stderr):
        if pipe is not None:
            try:
                pipe.close()
            except OSError:  # a pipe to a process now gone
                pass
    if process in _started:
        _started.remove(process)


def run(args, timeout, what, **kwargs):
    """Runs a program to its end within timeout seconds (its output captured,
    as subprocess.run does with capture_output); past it the program's group
    is ended and AssertionError says what was waited for."""
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    process = start(args, **kwargs)
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        end(process)
        raise AssertionError("%s: still running after %g s, ended (%s)" % (what, timeout, " ".join(map(str, args))))
    if process in _started:
        _started.remove(process)
    return subprocess.CompletedProcess(args, process.returncode, out, err)


def end_all():
    for process in reversed(list(_started)):
        end(process, grace=1)


class Ended(Exception):
    """Raised where the run stands when it is asked to end (TERM, INT or
    HUP): the test under way fails at once and its clean-ups run (unittest
    runs them after an exception, not after KeyboardInterrupt or an exit),
    and nothing is started after it, so the run ends within moments."""


_ending = []
_CLEANING_UP = {"doCleanups", "tearDown", "_callTearDown", "_callCleanup", "end", "end_all", "stop"}


_raised = []


def _on_signal(number, frame):
    _ending.append(number)
    # Never in the middle of a clean-up, which it would cut short; the next
    # signal outside one is raised instead.
    while frame is not None:
        if frame.f_code.co_name in _CLEANING_UP:
            return
        frame = frame.f_back
    if not _raised:
        _raised.append(number)
        raise Ended("asked to end (%s)" % signal.Signals(number).name)


def ending():
    """Whether the run has been asked to end."""
    return bool(_ending)


atexit.register(end_all)
for _number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(_number, _on_signal)
del _number
