"""The terminal handed over to a child program and taken back.

childtest runs a shell script through the Process service: while the
script runs, the terminal is in its normal mode (normal screen, cooked
input with echo, cursor shown); afterwards the program has it back (raw
mode, alternate screen, every cell drawn again) and shows the exit status.
"""
import os
import signal
import stat
import sys
import time
import termios
import unittest

import kp_terminal

CHILDTEST = os.path.join(kp_terminal.TEST_PROGRAM_DIR, "childtest")
JOB_CONTROL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_control.py")


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):   # gone while read
        return False


def children(pid):
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        return [int(p) for p in f.read().split()]


def kill_all(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

# A lower-case host file without extension stands for the DOS name CHILD.
SCRIPT = b"""#!/bin/sh
echo "child says hello from $(basename "$PWD") with $1"
read line
echo "child got $line"
exit 3
"""


class ChildProgram(unittest.TestCase):
    def start(self):
        t = kp_terminal.Terminal([CHILDTEST, "CHILD", "first arg"])
        path = os.path.join(t.data_dir, "child")
        with open(path, "wb") as f:
            f.write(SCRIPT)
        os.chmod(path, stat.S_IRWXU)
        t.start()
        self.addCleanup(t.close)
        t.wait_for_text("Status: none", row=2)
        return t

    def test_terminal_goes_to_the_child_and_comes_back(self):
        t = self.start()
        self.assertTrue(t.on_alternate_screen)
        self.assertEqual(t.tty_modes(), (False, False))

        t.key("Enter")
        t.wait_for(lambda: not t.on_alternate_screen and "child says hello" in t.normal_text(),
                   message="the child's output on the normal screen")
        self.assertIn("child says hello from data with first arg", t.normal_text())
        t.wait_for(lambda: t.tty_modes() == (True, True), message="cooked mode with echo")
        self.assertTrue(t.cursor("normal")[2], "cursor shown for the child")

        t.type("typed text\r")
        t.wait_for(lambda: "child got typed text" in t.normal_text(), message="the child's answer")
        # The terminal echoed the line itself: the child read it in cooked mode.
        self.assertIn("typed text", [row.rstrip() for row in t.normal_text().split("\n")])

        t.wait_for(lambda: t.on_alternate_screen and "Status: 3 error 0" in t.row_text(2),
                   message="the exit status on the program's screen")
        # Every cell came back, not only the changed row.
        t.wait_for_text("Child program test", row=0)
        t.wait_for_text("bottom row", row=t.rows - 1)
        self.assertEqual(t.tty_modes(), (False, False))
        self.assertFalse(t.cursor()[2], "cursor hidden again")

        t.type("q")
        self.assertEqual(t.wait_exit(), 0)

    def test_modes_a_child_leaves_are_not_the_ones_restored_at_exit(self):
        t = kp_terminal.Terminal([CHILDTEST, "CHILD"])
        path = os.path.join(t.data_dir, "child")
        with open(path, "wb") as f:
            f.write(b"#!/bin/sh\nstty -echo -icanon raw\n")
        os.chmod(path, stat.S_IRWXU)
        t.start()
        self.addCleanup(t.close)
        t.wait_for_text("Status: none", row=2)
        t.key("Enter")
        t.wait_for_text("Status: 0 error 0", row=2)
        # The program's own modes again, whatever the child left.
        self.assertEqual(t.tty_modes(), (False, False))
        t.type("q")
        self.assertEqual(t.wait_exit(), 0)
        # The user's modes from before the start.
        self.assertEqual(t.tty_modes(), (True, True))
        oflag = termios.tcgetattr(t.slave)[1]
        self.assertTrue(oflag & termios.OPOST)

    def test_sigterm_or_sighup_while_a_child_runs_ends_the_child_too(self):
        # A child that ends on the signal, and one that ignores it (and is
        # killed after a short wait); the child's own children go with it.
        for sig, trap in ((signal.SIGTERM, ""), (signal.SIGHUP, ""),
                          (signal.SIGTERM, "trap '' TERM HUP\n")):
            with self.subTest(signal=sig, ignored=bool(trap)):
                # Under a job-control shell, as a user runs it: the
                # editor is no session leader whose end hangs up the rest.
                t = kp_terminal.Terminal([sys.executable, JOB_CONTROL, "--linger", "30",
                                          CHILDTEST, "CHILD"])
                self.addCleanup(t.close)
                pid_file = os.path.join(t.data_dir, "child.pid")
                path = os.path.join(t.data_dir, "child")
                with open(path, "wb") as f:
                    f.write(("#!/bin/sh\n%secho $$ > child.pid\nsleep 30\necho done\n"
                             % trap).encode())
                os.chmod(path, stat.S_IRWXU)
                t.start()
                t.wait_for_text("Status: none", row=2)
                t.key("Enter")
                t.wait_for(lambda: os.path.exists(pid_file) and os.path.getsize(pid_file) > 0,
                           message="the child running")
                with open(pid_file) as f:
                    script = int(f.read())
                t.wait_for(lambda: children(script), message="the child's own child")
                pids = [script] + children(script)
                self.addCleanup(kill_all, pids)
                editor = children(t.pid)[0]
                os.kill(editor, sig)
                t.wait_for(lambda: not running(editor), message="the editor's end")
                self.assertEqual(t.tty_modes(), (True, True))
                deadline = time.monotonic() + 5
                while any(map(running, pids)) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual([p for p in pids if running(p)], [], "still running")

    def test_a_missing_program_reports_its_dos_error(self):
        t = kp_terminal.Terminal([CHILDTEST, "NOSUCH"]).start()
        self.addCleanup(t.close)
        t.wait_for_text("Status: none", row=2)
        t.key("Enter")
        t.wait_for_text("Status: -1 error 2", row=2)
        self.assertTrue(t.on_alternate_screen)
        t.type("q")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
