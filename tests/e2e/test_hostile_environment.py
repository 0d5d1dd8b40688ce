"""The editor in a hostile environment, in a real terminal: files a killed
save left behind, a PATH that reaches the data folder, endless tone
sequences in KP5730.OVL, and drives that leave the program folder out."""
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from files_support import DataFolderTest
from kp_terminal import Terminal, program_folder
from editor_support import wait_ready
from link_support import Editor

PRINT_FAILED = "Printing failed: check the printer."
SAVED = " Saving completed: %s"


def dead_pid():
    """The process number of a process that has ended."""
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


class Folders(DataFolderTest, unittest.TestCase):
    def setUp(self):
        self.make_folders("kp-hostile-")

    def editor(self, env=None):
        t = Terminal([os.path.join(self.prog, "kp5730")], home=self.home, cwd=self.data, env=env)
        t.start()
        self.addCleanup(t.close)
        return t

    def plant(self, folder, names):
        for name in names:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"half a file")

    def left(self, folder):
        return sorted(n for n in os.listdir(folder) if "dos" in n.lower())

    def test_files_of_a_killed_save_are_removed_at_start_and_before_a_save(self):
        dead, alive = dead_pid(), os.getpid()
        stale = [".~dos%d-1.tmp" % dead, ".~dos%d-12.tmp" % dead]
        kept = [".~dos%d-1.tmp" % alive,          # its process still runs
                ".~dos%d-1.tmp~" % dead, ".~dos%d.tmp" % dead, "~dos%d-1.tmp" % dead,
                ".~dos0%d-1.tmp" % dead, ".~dosx%d-1.tmp" % dead, "a.~dos%d-1.tmp" % dead]
        self.plant(self.prog, stale + kept)
        self.plant(self.data, stale + kept)
        os.mkdir(os.path.join(self.data, ".~dos%d-3.tmp" % dead))   # no file: left alone
        t = self.editor()
        wait_ready(t)
        # The settings are written in the program folder: swept at start.
        self.assertEqual(self.left(self.prog), sorted(kept))
        self.assertEqual(len(self.left(self.data)), len(stale + kept) + 1, "not written yet")

        t.key("Alt+F")
        t.wait_for_text(" Load ")
        t.key("S")
        t.wait_for_text("File Name (Save)")
        t.type("swept")
        t.key("Enter")
        t.wait_for_text(SAVED % "SWEPT.ICF", row=t.rows - 1)
        self.assertEqual(self.left(self.data), sorted(kept + [".~dos%d-3.tmp" % dead]))
        self.assertTrue(os.path.exists(os.path.join(self.data, "SWEPT.ICF")))

    def test_a_spooler_in_the_data_folder_is_never_run(self):
        planted = os.path.join(self.tmp, "planted")
        for name in ("lpr", "lp"):
            path = os.path.join(self.data, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n: > '%s'\nexec /bin/cat > /dev/null\n" % planted)
            os.chmod(path, 0o755)
        empty = os.path.join(self.tmp, "empty")
        os.mkdir(empty)
        # An empty element (here the last) stood for the current folder.
        t = self.editor(env={"PATH": empty + ":"})
        wait_ready(t)
        t.key("Alt+P")
        t.wait_for_text("All views")
        t.key("T")
        t.wait_for_text(PRINT_FAILED, row=t.rows - 1)
        self.assertFalse(os.path.exists(planted))


class Tones(unittest.TestCase):
    LONG = b"988,2000,1319,2000,1760,2000\r\n"   # minutes as written

    def read_with_long_tones(self):
        ed = Editor(self, resources={"tbepclo": self.LONG, "tbepclx": self.LONG})
        ed.t.key("Alt+C")
        ed.t.key("r")
        ed.wait_message("Rclok")   # shown before the tones begin
        return ed

    def test_a_key_ends_a_long_tone_sequence(self):
        ed = self.read_with_long_tones()
        t = ed.t
        t.signal(signal.SIGINT)   # harmless, in the tones as anywhere
        t.key("Down")
        t.wait_for(lambda: ed.text("Rclok") not in t.row_text(t.rows - 1), timeout=3,
                   message="the key taking the message away")
        self.assertTrue(t.running())

    def test_a_hang_up_ends_the_editor_in_the_middle_of_the_tones(self):
        ed = self.read_with_long_tones()
        t = ed.t
        t.signal(signal.SIGHUP)
        t.wait_exit(timeout=10)   # the sequence would last minutes unbounded
        self.assertFalse(t.on_alternate_screen)


class Drives(unittest.TestCase):
    def test_a_program_folder_on_no_drive_is_named_with_the_setting(self):
        prog = program_folder()
        self.addCleanup(shutil.rmtree, prog, True)
        elsewhere = tempfile.mkdtemp(prefix="kp-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        t = Terminal([os.path.join(prog, "kp5730")],
                     env={"KP5730_DRIVES": "C=%s;Z=%s" % (elsewhere, elsewhere)})
        t.start()
        self.addCleanup(t.close)
        self.assertEqual(t.wait_exit(timeout=20), 1)
        self.assertFalse(t.on_alternate_screen)
        shown = t.normal_text().replace("\n", "")
        self.assertIn("*Error: ", shown)
        self.assertIn(os.path.realpath(prog), shown)
        self.assertIn("KP5730_DRIVES", shown)
        self.assertNotIn("Cannot read", shown)
        self.assertFalse(os.path.exists(os.path.join(prog, "KP5730.ENV")))


if __name__ == "__main__":
    unittest.main()
