"""Every radio read leaves a backup, unasked, in the state folder: the
file Save would write, named by date, time and port, reached from the
load list as drive B:. Only the newest backups_kept stay, only backups
are ever removed, and a backup that cannot be written never fails the
read."""
import os
import re
import shutil
import stat
import tempfile
import unittest

from link_support import Editor
from test_link_read import frequency, radio_with_channels, read_from_menu

BACKUP_NAME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-COM[12]\.ICF$")
MESSAGE_ROW = 24


class Backups(unittest.TestCase):
    def setUp(self):
        self.state = tempfile.mkdtemp(prefix="kp-state-")
        self.addCleanup(shutil.rmtree, self.state, True)
        self.folder = os.path.join(self.state, "kp5730", "backups")

    def editor(self, **kwargs):
        return Editor(self, env={"XDG_STATE_HOME": self.state}, **kwargs)

    def backups(self):
        return sorted(os.listdir(self.folder)) if os.path.isdir(self.folder) else []

    def file_menu(self, ed, letter, title):
        ed.t.key("Alt+F")
        ed.t.wait_for_text(" Load ")
        ed.t.key(letter)
        ed.t.wait_for_text("File Name (%s)" % title)

    def test_the_read_at_start_leaves_what_save_writes_and_the_load_list_finds_it_on_b(self):
        ed = self.editor(args=["/C"], port_choice=1,
                         radio_setup=lambda r: radio_with_channels(r, port=2))
        t = ed.t
        ed.wait_message("Rclok")
        t.wait_for(lambda: frequency(t, 2) == "118.10000", message="the radio read")
        names = self.backups()
        self.assertEqual(len(names), 1, names)
        self.assertRegex(names[0], BACKUP_NAME)
        self.assertTrue(names[0].endswith("-COM2.ICF"), names[0])
        self.assertEqual(stat.S_IMODE(os.stat(self.folder).st_mode), 0o700)

        self.file_menu(ed, "S", "Save")
        t.type("saved")
        t.key("Enter")
        t.wait_for_text("Saving completed", row=MESSAGE_ROW)
        with open(os.path.join(self.folder, names[0]), "rb") as f:
            backup = f.read()
        with open(os.path.join(t.data_dir, "SAVED.ICF"), "rb") as f:
            self.assertEqual(backup, f.read(), "byte for byte what Save wrote")

        # Another image, then the backup loaded back from drive B:.
        t.key("Down")
        t.type("130")
        t.key("Enter")
        t.wait_for(lambda: frequency(t, 2) == "130.00000", message="channel 2 edited")
        self.file_menu(ed, "L", "Load")
        t.type("B:\\")
        t.key("Enter")
        t.wait_for_text("TOWER ONE")
        t.key("Enter")
        ed.wait_shown("Aload", 0)
        t.key("y")
        t.wait_for_text("Loading completed", row=MESSAGE_ROW)
        t.wait_for(lambda: frequency(t, 2) == "118.10000", message="the backup loaded")

    def test_only_the_newest_backups_stay_and_nothing_else_is_removed(self):
        old = ["2025-01-0%dT08-00-00-COM1.ICF" % day for day in (4, 1, 3, 2)]
        others = ["2025-01-01T07-00-00-COM1.icf", "2025-01-01T07-00-00-COM1.ICF~", "notes.txt"]
        os.makedirs(self.folder)
        for name in old + others:
            with open(os.path.join(self.folder, name), "w") as f:
                f.write("kept\n")
        ed = self.editor(radio_setup=radio_with_channels, options="backups_kept=3\n")
        read_from_menu(ed)
        ed.wait_message("Rclok")
        names = self.backups()
        new = [n for n in names if n not in old + others]
        self.assertEqual(len(new), 1, names)
        self.assertEqual(names, sorted(old[0:1] + old[2:3] + new + others))

    def test_a_backup_that_cannot_be_written_leaves_the_read_standing(self):
        os.makedirs(os.path.dirname(self.folder))
        with open(self.folder, "w") as f:
            f.write("a file where the folder should be\n")
        ed = self.editor(radio_setup=radio_with_channels)
        t = ed.t
        read_from_menu(ed)
        ed.wait_message("Rbkerr")
        t.wait_for(lambda: frequency(t, 2) == "118.10000", message="the radio read all the same")
        self.assertEqual(frequency(t, 12), "132.55000")
        with open(self.folder) as f:
            self.assertEqual(f.read(), "a file where the folder should be\n")
        # The image read counts as changed, as after any read.
        t.key("Alt+F4")
        ed.wait_shown("Aexit", 1)


if __name__ == "__main__":
    unittest.main()
