"""The terminal is given back on every way out: normal end, fatal error,
signals; and the bell rings once per tone sequence."""
import os
import signal
import sys
import unittest

import kp_terminal
from termtest_support import KEY_ROW, TERMTEST, read_key, start


class WaysOut(unittest.TestCase):
    def assert_restored(self, t):
        self.assertFalse(t.on_alternate_screen)
        self.assertEqual(t.tty_modes(), (True, True))   # canonical input and echo are back
        self.assertEqual(t.model.kitty_flags, 0)
        self.assertFalse(t.model.focus_events)
        self.assertTrue(t.cursor("normal")[2])

    def test_normal_exit_leaves_the_console_line_visible(self):
        t = start()
        try:
            t.key("Ctrl+q")
            self.assertEqual(t.wait_exit(), 0)
            self.assert_restored(t)
            self.assertEqual(t.row_text(0, "normal").rstrip(), "termtest ended.")
            self.assertEqual(t.cursor("normal")[:2], (0, 1))
        finally:
            t.close()

    def test_fatal_error_line_is_seen_after_the_end(self):
        t = start(personality="kitty")
        try:
            t.wait_for(lambda: t.model.kitty_flags == 31, message="kitty flags")
            t.key("Ctrl+f")
            self.assertEqual(t.wait_exit(), 1)
            self.assert_restored(t)
            # The line stands on a cleared screen, followed by an empty line.
            self.assertEqual(t.row_text(0, "normal").rstrip(), "*Error: termtest fatal.")
            self.assertEqual(t.row_text(1, "normal").rstrip(), "")
        finally:
            t.close()

    def test_late_input_does_not_reach_the_shell(self):
        import fcntl
        import struct
        import termios
        t = start(personality="kitty")
        try:
            t.wait_for(lambda: t.model.kitty_flags == 31, message="kitty flags")
            t.key("Ctrl+q")
            t.send(b"\x1b[57442;1:3u\x1b[57441;1:3u")   # releases that come after the key
            self.assertEqual(t.wait_exit(), 0)
            waiting = struct.unpack("i", fcntl.ioctl(t.slave, termios.FIONREAD, b"\0\0\0\0"))[0]
            self.assertEqual(waiting, 0)
        finally:
            t.close()

    def test_sigterm_and_sighup_restore_and_end(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig):
                t = start()
                try:
                    t.signal(sig)
                    self.assertEqual(t.wait_exit(), -sig)
                    self.assert_restored(t)
                finally:
                    t.close()

    def test_crash_restores_the_terminal(self):
        t = start()
        try:
            t.signal(signal.SIGSEGV)
            # Killed by the signal, or ended by a sanitizer's report of it.
            self.assertNotEqual(t.wait_exit(), 0)
            self.assert_restored(t)
        finally:
            t.close()

    def test_ctrl_c_is_a_key_and_sigint_is_harmless(self):
        t = start()
        try:
            self.assertEqual(read_key(t, "Ctrl+c"), (0x2E03, 0x04))
            t.signal(signal.SIGINT)
            self.assertEqual(read_key(t, "a"), (0x1E61, 0))
            self.assertTrue(t.running())
        finally:
            t.close()


class ChildProgram(unittest.TestCase):
    def test_terminal_goes_to_the_child_and_comes_back(self):
        t = start(personality="kitty")
        try:
            t.wait_for(lambda: t.model.kitty_flags == 31, message="kitty flags")
            read_key(t, "Ctrl+r")
            t.wait_for(lambda: "child ran" in t.normal_text(), message="child output")
            t.wait_for(lambda: t.on_alternate_screen and t.row_text(2)[2] == "\u2554",
                       message="repainted after the child")
            # Raw mode and the kitty flags are back: keys decode as before.
            self.assertEqual(t.tty_modes(), (False, False))
            self.assertEqual(t.model.kitty_flags, 31)
            self.assertEqual(read_key(t, "Alt+x"), (0x2D00, 0x08))
        finally:
            t.close()


JOB_CONTROL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_control.py")


def proc_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


class JobControl(unittest.TestCase):
    """termtest as a job of a job-control shell, stopped and continued."""

    def start_job(self):
        t = kp_terminal.Terminal([sys.executable, JOB_CONTROL, TERMTEST]).start()
        self.addCleanup(t.close)
        t.wait_for_text("Count: 0", row=KEY_ROW)
        with open("/proc/%d/task/%d/children" % (t.pid, t.pid)) as f:
            job = int(f.read().split()[0])
        self.addCleanup(lambda: os.path.exists("/proc/%d" % job) and os.kill(job, signal.SIGKILL))
        return t, job

    def test_sigtstp_gives_the_terminal_back_and_sigcont_repaints_everything(self):
        t, job = self.start_job()
        read_key(t, "a")
        os.kill(job, signal.SIGTSTP)
        t.wait_for(lambda: "[stopped]" in t.normal_text(), message="the job stopped")
        self.assertEqual(proc_state(job), "T")
        # The shell has the terminal as the user had it.
        self.assertFalse(t.on_alternate_screen)
        self.assertEqual(t.tty_modes(), (True, True))
        self.assertTrue(t.cursor("normal")[2])

        t.signal(signal.SIGUSR1)        # fg
        t.wait_for(lambda: t.on_alternate_screen and "Count: 1" in t.row_text(KEY_ROW),
                   message="the screen taken back")
        # Every cell came back, not only what changed.
        t.wait_for_text("Box", row=3)
        t.wait_for_text("^Q quit", row=t.rows - 1)
        self.assertEqual(t.tty_modes(), (False, False))
        self.assertEqual(read_key(t, "b"), (0x3062, 0))

    def test_ctrl_z_in_raw_mode_is_a_key(self):
        t, job = self.start_job()
        self.assertEqual(read_key(t, "Ctrl+z"), (0x2C1A, 0x04))
        self.assertEqual(proc_state(job), "S")
        self.assertTrue(t.on_alternate_screen)


class Bell(unittest.TestCase):
    def test_one_bell_per_tone_sequence(self):
        t = start()
        try:
            read_key(t, "Ctrl+t")
            t.wait_for(lambda: t.model.bells == 1, message="bell")
            t.settle()
            self.assertEqual(t.model.bells, 1)
        finally:
            t.close()

    def test_sound_off(self):
        t = start(env={"KP_SOUND": "off"})
        try:
            read_key(t, "Ctrl+t")
            t.settle()
            self.assertEqual(t.model.bells, 0)
        finally:
            t.close()


if __name__ == "__main__":
    unittest.main()
