"""The terminal is given back on every way out: normal end, fatal error,
signals; and the bell rings once per tone sequence."""
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

import kp_terminal
from termtest_support import KEY_ROW, TERMTEST, read_key, start


def start_after_shell_output(**kwargs):
    """termtest started from a shell that printed a line first."""
    argv = ["/bin/sh", "-c", "printf 'earlier output\\n'; exec " + TERMTEST]
    t = kp_terminal.Terminal(argv, **kwargs).start()
    t.wait_for_text("Count: 0", row=KEY_ROW)
    return t


class WaysOut(unittest.TestCase):
    def assert_restored(self, t):
        self.assertFalse(t.on_alternate_screen)
        self.assertEqual(t.tty_modes(), (True, True))   # canonical input and echo are back
        self.assertEqual(t.model.kitty_flags, 0)
        self.assertFalse(t.model.focus_events)
        self.assertTrue(t.cursor("normal")[2])

    def assert_shell_output_kept(self, t):
        # Nothing erased the normal screen; the alternate one was left blank.
        self.assertEqual(t.row_text(0, "normal").rstrip(), "earlier output")
        self.assertEqual(t.model.normal_erases, [])
        self.assertTrue(t.model.alternate_left_blank)
        self.assertTrue(all(t.model.alternate_left_blank))

    def test_normal_exit_adds_the_console_line_below_the_shell_output(self):
        t = start_after_shell_output()
        try:
            t.key("Ctrl+q")
            self.assertEqual(t.wait_exit(), 0)
            self.assert_restored(t)
            self.assert_shell_output_kept(t)
            self.assertEqual(t.row_text(1, "normal").rstrip(), "termtest ended.")
            self.assertEqual(t.cursor("normal")[:2], (0, 2))
        finally:
            t.close()

    def test_fatal_error_line_is_seen_after_the_end(self):
        t = start_after_shell_output(personality="kitty")
        try:
            t.wait_for(lambda: t.model.kitty_flags == 31, message="kitty flags")
            t.key("Ctrl+f")
            self.assertEqual(t.wait_exit(), 1)
            self.assert_restored(t)
            self.assert_shell_output_kept(t)
            # The line comes below the shell's output, followed by an empty line.
            self.assertEqual(t.row_text(1, "normal").rstrip(), "*Error: termtest fatal.")
            self.assertEqual(t.row_text(2, "normal").rstrip(), "")
        finally:
            t.close()

    def test_console_prompts_come_below_each_other_without_erasing(self):
        t = start_after_shell_output()
        try:
            for round_ in range(2):
                t.key("Ctrl+p")
                t.wait_for(lambda: not t.on_alternate_screen and
                           t.normal_text().count("Press a key...") == round_ + 1,
                           message="console prompt")
                t.key("x")
                t.wait_for(lambda: t.on_alternate_screen, message="back on the alternate screen")
            t.key("Ctrl+q")
            self.assertEqual(t.wait_exit(), 0)
            self.assert_shell_output_kept(t)
            rows = [t.row_text(y, "normal").rstrip() for y in range(9)]
            self.assertEqual(rows, ["earlier output", "Console prompt.", "", "Press a key...",
                                    "Console prompt.", "", "Press a key...", "termtest ended.", ""])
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

    def test_the_end_from_outside_is_carried_out_whole_when_a_hang_up_follows(self):
        # The hang-up that follows a lost terminal, or one that comes after a
        # SIGTERM, arrives while the program's end handler is still writing:
        # it must not cut the rescue short.
        for way in ("terminal lost", "SIGTERM, then the terminal lost"):
            with self.subTest(way=way):
                folder = tempfile.mkdtemp(prefix="kp-termtest-end-")
                self.addCleanup(shutil.rmtree, folder, True)
                end_file = os.path.join(folder, "ended")
                t = start(env={"TERMTEST_END_FILE": end_file})
                try:
                    if way.startswith("SIGTERM"):
                        t.signal(signal.SIGTERM)
                        time.sleep(0.2)
                    os.close(t.master)
                    self.assertIn(t.wait_exit(timeout=20), (-signal.SIGHUP, -signal.SIGTERM))
                    self.assertTrue(os.path.exists(end_file), "the end handler was cut short")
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


class PrivateModes(unittest.TestCase):
    """Every private mode the program changes is as the user had it after
    every way out: saved and restored where the terminal reports it, put
    back to its default where it does not."""

    def test_modes_are_back_after_every_way_out(self):
        user = {1036: True, 1004: False, 7: True, 25: True}
        ways_out = {"quit": lambda t: t.key("Ctrl+q"), "fatal": lambda t: t.key("Ctrl+f"),
                    "sigterm": lambda t: t.signal(signal.SIGTERM)}
        cases = [("xterm", user, user), ("kitty", user, user),
                 ("xterm", {**user, 1036: False}, {**user, 1036: False}),
                 ("silent", user, kp_terminal.DEFAULT_MODES)]
        for personality, before, after in cases:
            for way, leave in ways_out.items():
                with self.subTest(personality=personality, meta_esc=before[1036], way=way):
                    t = start(personality=personality, initial_modes=before)
                    try:
                        # The program switched them while it ran.
                        self.assertTrue(t.model.modes[1036])
                        self.assertTrue(t.model.modes[1004])
                        self.assertFalse(t.model.modes[7])
                        leave(t)
                        t.wait_exit()
                        self.assertEqual({m: t.model.modes[m] for m in after}, after)
                    finally:
                        t.close()


class ClassicPalette(unittest.TestCase):
    CLASSIC = ["00/00/00", "aa/00/00", "00/aa/00", "aa/55/00", "00/00/aa", "aa/00/aa", "00/aa/aa",
               "aa/aa/aa", "55/55/55", "ff/55/55", "55/ff/55", "ff/ff/55", "55/55/ff", "ff/55/ff",
               "55/ff/ff", "ff/ff/ff"]

    def palette_sets(self, t):
        return [p for p in t.model.osc if p.startswith("4;")]

    def test_off_by_default(self):
        t = start()
        try:
            t.key("Ctrl+q")
            t.wait_exit()
            self.assertEqual(self.palette_sets(t), [])
            self.assertNotIn("104", t.model.osc)
        finally:
            t.close()

    def test_set_at_start_and_given_back_at_every_way_out(self):
        expected = ["4;%d;rgb:%s" % (i, rgb) for i, rgb in enumerate(self.CLASSIC)]
        ways_out = {"quit": lambda t: t.key("Ctrl+q"), "fatal": lambda t: t.key("Ctrl+f"),
                    "sigterm": lambda t: t.signal(signal.SIGTERM)}
        for way, leave in ways_out.items():
            with self.subTest(way=way):
                t = start(env={"KP_PALETTE": "classic"})
                try:
                    self.assertEqual(self.palette_sets(t), expected)
                    leave(t)
                    t.wait_exit()
                    self.assertEqual(t.model.osc[-1], "104")
                finally:
                    t.close()

    def test_a_child_program_gets_the_terminals_own_colours(self):
        t = start(env={"KP_PALETTE": "classic"})
        try:
            read_key(t, "Ctrl+r")
            t.wait_for(lambda: "child ran" in t.normal_text(), message="child output")
            t.wait_for(lambda: len(self.palette_sets(t)) == 32, message="palette set again")
            self.assertEqual(t.model.osc.count("104"), 1)
            self.assertLess(t.model.osc.index("104"), 16 + 1)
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
