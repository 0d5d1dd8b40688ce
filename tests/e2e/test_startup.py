"""Start-up and shutdown of the editor in a real terminal: the program's own
files beside it, the display check, and KP5730.ENV at exit."""
import os
import shutil
import subprocess
import time
import unittest

from kp_terminal import Terminal, program_folder

ERR_TOO_SMALL = "*Err: Display mode is too small."
SETTINGS = "KP5730.ENV"


def editor(prog):
    return os.path.join(prog, "kp5730")


class Startup(unittest.TestCase):
    def program(self, files=None):
        prog = program_folder(files=files)
        self.addCleanup(shutil.rmtree, prog, True)
        return prog

    def run_editor(self, prog, cols=80, rows=25, args=(), timeout=60):
        """Runs the editor to its end; the terminal afterwards, and the exit code."""
        t = Terminal([editor(prog)] + list(args), cols=cols, rows=rows)
        t.start()
        try:
            code = t.wait_exit(timeout=timeout)
        except BaseException:
            t.close()
            raise
        return t, code

    def test_missing_text_resources_are_fatal_on_the_normal_screen(self):
        prog = self.program(files=["kp5730"])
        t, code = self.run_editor(prog)
        try:
            self.assertEqual(code, 1)
            self.assertFalse(t.on_alternate_screen)
            self.assertIn("*Error: Cannot read 'KP5730.OVL'.", t.normal_text())
            self.assertFalse(os.path.exists(os.path.join(prog, SETTINGS)))
        finally:
            t.close()

    def test_too_small_terminal_ends_with_code_zero_and_saves_the_settings(self):
        for cols, rows in ((79, 25), (80, 24)):
            with self.subTest(size=(cols, rows)):
                prog = self.program()
                t, code = self.run_editor(prog, cols=cols, rows=rows)
                try:
                    self.assertEqual(code, 0)
                    self.assertFalse(t.on_alternate_screen)
                    self.assertIn(ERR_TOO_SMALL, t.normal_text())
                    self.assertIn("80 x 25 needed, %d x %d here." % (cols, rows), t.normal_text())
                    self.assertEqual(os.path.getsize(os.path.join(prog, SETTINGS)), 90)
                finally:
                    t.close()

    def test_settings_are_written_when_they_change_and_left_alone_otherwise(self):
        prog = self.program()
        path = os.path.join(prog, SETTINGS)
        # Ended by the display check, which comes after the settings are read.
        t, code = self.run_editor(prog, cols=60, rows=25)
        t.close()
        self.assertEqual(code, 0)
        with open(path, "rb") as f:
            first = f.read()
        self.assertEqual(len(first), 90)
        self.assertEqual(first[6:8], b"\0\0", "COM1 by default")
        old = time.time() - 10 * 86400
        os.utime(path, (old, old))
        t, code = self.run_editor(prog, cols=60, rows=25)
        t.close()
        self.assertEqual(code, 0)
        self.assertEqual(int(os.path.getmtime(path)), int(old), "an unchanged file keeps its date")
        # The port option changes the settings: the file is written again.
        t, code = self.run_editor(prog, cols=60, rows=25, args=["/P2"])
        t.close()
        self.assertEqual(code, 0)
        with open(path, "rb") as f:
            second = f.read()
        self.assertEqual(second[6:8], b"\x01\x00")
        self.assertEqual(second[8:], first[8:])
        self.assertNotEqual(int(os.path.getmtime(path)), int(old))

    def test_without_a_terminal_it_says_so_and_ends_with_status_2(self):
        prog = self.program()
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        # Standard input at end of file, standard output a pipe; either one
        # not a terminal (the other a pty).
        for stdin, stdout in ((subprocess.DEVNULL, subprocess.PIPE), (slave, subprocess.PIPE),
                              (subprocess.DEVNULL, slave)):
            with self.subTest(stdin=stdin, stdout=stdout):
                run = subprocess.run([editor(prog)], stdin=stdin, stdout=stdout,
                                     stderr=subprocess.PIPE, timeout=10, cwd=prog,
                                     start_new_session=True)
                self.assertEqual(run.returncode, 2)
                self.assertIn(b"needs a terminal", run.stderr)
                self.assertEqual(run.stdout or b"", b"")

    def test_normal_run_shows_the_screen_and_restores_the_terminal(self):
        prog = self.program()
        t = Terminal(["/bin/sh", "-c", "echo earlier output; exec " + editor(prog)], cols=80, rows=25)
        t.start()
        try:
            # The channel list: channel 19 in the right pane, the dashes of its
            # tenth row, and the desktop's dark grey blocks around it (sent as
            # spaces on dark grey).
            t.wait_for(lambda: t.on_alternate_screen and " --" in t.row_text(17)
                       and "19" in t.row_text(16), message="the channel list")
            self.assertEqual(t.cell(79, 22).char, " ")
            self.assertEqual(t.cell(79, 22).bg, 8)
            # An unchanged image ends at once.
            t.key("Alt+F4")
            code = t.wait_exit(timeout=20)
            self.assertEqual(code, 0)
            self.assertFalse(t.on_alternate_screen)
            self.assertEqual(t.tty_modes(), (True, True))
            self.assertEqual(os.path.getsize(os.path.join(prog, SETTINGS)), 90)
            # The shell's output is still there; the prompt comes below it.
            self.assertEqual(t.model.normal_erases, [])
            self.assertEqual(t.row_text(0, "normal").rstrip(), "earlier output")
            self.assertEqual(t.normal_text().strip(), "earlier output")
            self.assertEqual(t.cursor("normal")[:2], (0, 1))
        finally:
            t.close()

if __name__ == "__main__":
    unittest.main()
