"""The gate ends everything it starts: `within` (tools/deadline.sh over
tools/within.py) and the stages of tools/test.sh (tools/stages.sh), each
ended every way it can be, with nested deadlines, children that ignore
TERM and leave the process group they were started in, and scripts that
clean up after themselves. Afterwards no process of theirs is left, and
no folder.

Every process a case starts carries a mark of its own in its environment,
which all its descendants inherit: what is left is found by it."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools"))
from waiting import wait_for  # noqa: E402

# A script of the kind the gate runs: it makes a folder, cleans it up
# however it ends, and runs a deadline inside a deadline, the innermost
# command ignoring TERM in a session of its own, beside a `timeout` (which
# makes a process group of its own) that ignores it too.
STAGE_SCRIPT = r"""
set -eu
cd "$TOP"
. ./tools/deadline.sh
folder=$(mktemp -d "$CASE/folder-XXXXXX")
on_end 'rm -rf "$folder"'
within 600 "the inner suite" sh -c '
  . ./tools/deadline.sh
  inner=$(mktemp -d "$CASE/folder-XXXXXX")
  on_end "rm -rf \"\$inner\""
  setsid sh -c "trap \"\" TERM INT HUP; while :; do sleep 1; done" &
  within 600 "the innermost" timeout 500 sh -c "trap \"\" TERM INT HUP; while :; do sleep 1; done"
'
"""


def marked(mark):
    """The processes whose environment carries the mark."""
    found = []
    needle = ("PELMORA_GATE_CASE=%s" % mark).encode()
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                if needle in f.read().split(b"\0"):
                    with open("/proc/%s/cmdline" % name, "rb") as c:
                        found.append("%s %s" % (name, c.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            pass
    return found


class GateCase(unittest.TestCase):
    def setUp(self):
        self.mark = uuid.uuid4().hex
        self.case = tempfile.mkdtemp(prefix="pelmora-gate-")
        self.addCleanup(shutil.rmtree, self.case, True)
        self.addCleanup(self.kill_marked)
        with open(os.path.join(self.case, "stage.sh"), "w") as f:
            f.write(STAGE_SCRIPT)
        # A short grace, so that children ignoring TERM are killed soon.
        self.env = dict(os.environ, PELMORA_GATE_CASE=self.mark, TOP=TOP, CASE=self.case, PELMORA_KILL_AFTER="4")

    def kill_marked(self):
        # Only where a case failed: nothing of it may outlive the test run.
        for line in marked(self.mark):
            try:
                os.kill(int(line.split()[0]), signal.SIGKILL)
            except ProcessLookupError:
                pass

    def start(self, script):
        """A driver script in a session of its own, as a terminal runs a command."""
        return subprocess.Popen(["sh", "-c", script], cwd=TOP, env=self.env, start_new_session=True,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def wait_until_running(self, driver):
        """Until the innermost command runs, and both folders are made."""
        wait_for("the stage's innermost command and its two folders",
                 lambda: any(" timeout 500 " in p for p in marked(self.mark)) and len(self.folders()) == 2, 30,
                 every=0.05, seen=lambda: "%d processes, folders %s, the driver %s" % (
                     len(marked(self.mark)), self.folders(), driver.poll()))

    def folders(self):
        return [n for n in os.listdir(self.case) if n.startswith("folder-")]

    def finish(self, driver, timeout=60):
        try:
            output, _ = driver.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(driver.pid, signal.SIGKILL)
            raise AssertionError("the driver did not end within %g s" % timeout)
        return driver.returncode, output.decode(errors="replace")

    def assert_nothing_left(self, output):
        # The driver has ended; what it ended may take a moment to be reaped.
        left = []
        try:
            wait_for("no process left", lambda: not marked(self.mark), 5, every=0.05,
                     seen=lambda: left.extend(marked(self.mark)))
        except AssertionError:
            self.fail("left running: %s\n%s" % ("; ".join(marked(self.mark)), output))
        self.assertEqual(self.folders(), [], "folders left behind\n%s" % output)


class Within(GateCase):
    def within(self, deadline, command):
        began = time.monotonic()
        driver = self.start('. ./tools/deadline.sh; within %s "the command" %s' % (deadline, command))
        status, output = self.finish(driver)
        return status, output, time.monotonic() - began

    def test_a_command_that_ends_in_time_gives_its_status_at_once(self):
        status, output, took = self.within(600, "sh -c 'exit 3'")
        self.assertEqual(status, 3, output)
        self.assertLess(took, 30, "it waited for its deadline")
        self.assertNotIn("still running", output)
        self.assert_nothing_left(output)

    def test_past_the_deadline_the_command_and_all_it_started_end(self):
        # A child that makes a session of its own, and a `timeout` (a
        # process group of its own).
        status, output, _ = self.within(2, "sh -c 'setsid sleep 300 & timeout 300 sleep 300'")
        self.assertEqual(status, 124, output)
        self.assertIn("the command: still running after 2 s, ended", output)
        self.assert_nothing_left(output)

    def test_a_child_that_ignores_term_is_killed_after_the_grace(self):
        status, output, _ = self.within(2, "sh -c 'trap \"\" TERM; (trap \"\" TERM; sleep 300) & sleep 300'")
        self.assertEqual(status, 124, output)
        self.assert_nothing_left(output)

    def test_what_the_command_left_running_ends_with_it(self):
        status, output, _ = self.within(600, "sh -c 'setsid sleep 300 & exit 0'")
        self.assertEqual(status, 0, output)
        self.assert_nothing_left(output)


class Stages(GateCase):
    """A stage of tools/test.sh ended each way: past its deadline, because
    another stage of the first round failed, and on Ctrl-C."""

    def driver(self, deadline, other=""):
        return self.start("""
            set -eu
            . ./tools/deadline.sh
            stage_grace=4
            . ./tools/stages.sh
            trap interrupted INT TERM HUP
            logs=$CASE/logs
            mkdir -p "$logs"
            began=$(date +%%s)
            stage nested %s sh "$CASE/stage.sh"
            %s
            watch --fail-fast nested %s
            [ -z "$failed" ] || exit 1
        """ % (deadline, "stage failing 600 sh -c 'until [ -n \"$(ls \"$CASE\" | grep folder-)\" ]; do "
                         "sleep 0.1; done; sleep 1; exit 1'" if other else "", "failing" if other else ""))

    def test_a_stage_past_its_deadline(self):
        driver = self.driver(6)
        self.wait_until_running(driver)
        status, output = self.finish(driver)
        self.assertEqual(status, 1, output)
        self.assertIn("nested: FAILED: still running after its deadline of 6", output)
        self.assert_nothing_left(output)

    def test_a_stage_ended_because_another_failed(self):
        driver = self.driver(600, other=True)
        self.wait_until_running(driver)
        status, output = self.finish(driver)
        self.assertEqual(status, 1, output)
        self.assertIn("failing: FAILED with status 1", output)
        self.assertIn("nested: ended, since another stage failed", output)
        self.assert_nothing_left(output)

    def test_a_stage_ended_by_ctrl_c(self):
        driver = self.driver(600)
        self.wait_until_running(driver)
        # What a terminal sends its foreground process group.
        os.killpg(driver.pid, signal.SIGINT)
        status, output = self.finish(driver)
        self.assertEqual(status, 130, output)
        self.assertIn("Interrupted: ending every stage still running", output)
        self.assert_nothing_left(output)


if __name__ == "__main__":
    unittest.main()
