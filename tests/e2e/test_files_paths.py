"""Where files are read and written: the current file's folder for Save,
the full path in the questions, host paths on the command line, host
folders with lower-case names, folders that cannot be opened, the typed
text after an error, and saving where no new file can be made (a folder
without write access, a file with more than one hard link).  C: is the
temporary home, the data folder C:\\DATA."""
import os
import pwd
import unittest

from files_support import LIST_TOP, MESSAGE_ROW, DataFolderTest
from test_files_commands import clone_file, TOWER, GROUND

LOADED = " Loading completed: %s"
SAVED = " Saving completed: %s"
ASK_SAVE = "The file already exists."
ASK_DELETE = "Delete the chosen file?"
NOT_FOUND = "File not found."
DIR_ERROR = "Cannot change to that folder."


def unprivileged_user():
    """(uid, gid) to run the editor as, so that file modes count: nobody
    when the tests run as root, else None (the tests' own user)."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam("nobody")
    except KeyError:
        raise unittest.SkipTest("running as root, and no user nobody to run the editor as")
    return entry.pw_uid, entry.pw_gid


class FilePaths(DataFolderTest, unittest.TestCase):
    def setUp(self):
        self.user = None
        self.make_folders("kp-paths-")
        self.state = os.path.join(self.tmp, "state")
        os.makedirs(self.state)

    def as_unprivileged(self):
        """The editor runs as a user for whom file modes count; the tree
        becomes that user's."""
        self.user = unprivileged_user()
        if self.user:
            for top in (self.tmp, self.prog):
                os.chown(top, *self.user)
                for folder, dirs, files in os.walk(top):
                    for name in dirs + files:
                        os.lchown(os.path.join(folder, name), *self.user)

    def start(self, args=(), cwd=None):
        return super().start(args, cwd, user=self.user, env={"XDG_STATE_HOME": self.state})

    def question(self, t, first_line):
        """The rows of the question box, from its first line on."""
        rows = t.text().split("\n")
        top = next(i for i, row in enumerate(rows) if first_line in row)
        return "\n".join(rows[top:top + 3])

    def load_typed(self, t, typed, shown_name, after_message=False):
        self.menu(t, "L", "Load", after_message)
        t.type(typed)
        t.key("Enter")
        t.wait_for_text(LOADED % shown_name, row=MESSAGE_ROW)

    def edit_channel_2(self, t):
        t.key("Down")
        t.type("121.5")
        t.key("Enter")
        t.wait_for(lambda: self.channel_2(t).startswith("121.50000"), message="the edit")

    def save_current(self, t, shown_name, after_message=True):
        self.menu(t, "S", "Save", after_message)
        t.key("Enter")
        t.wait_for_text(ASK_SAVE)
        t.key("Y")
        t.wait_for_text(SAVED % shown_name, row=MESSAGE_ROW)

    # Save and the questions

    def test_save_offers_the_current_files_folder_and_the_questions_name_the_path(self):
        self.write("T/GOOD.ICF", clone_file(TOWER))
        self.write("ODD/GOOD.ICF", clone_file(GROUND))
        t = self.start()
        self.load_typed(t, "t\\good", "GOOD.ICF")
        # Browse another folder without loading anything.
        self.menu(t, "L", "Load", after_message=True)
        t.type("..\\odd")
        t.key("Enter")
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\ODD\\*.ICF", message="ODD listed")
        t.key("Esc")
        t.key("Esc")
        t.wait_for(lambda: self.name_line(t) is None, message="back in the File menu")
        t.key("S")
        t.wait_for_text("File Name (Save)")
        self.assertEqual(self.name_line(t), "C:\\DATA\\T\\GOOD.ICF", "the file's own folder")
        t.key("Enter")
        t.wait_for_text(ASK_SAVE)
        self.assertIn("C:\\DATA\\T\\GOOD.ICF", self.question(t, ASK_SAVE), "the question names the file")
        t.key("Y")
        t.wait_for_text(SAVED % "GOOD.ICF", row=MESSAGE_ROW)
        self.assertEqual(self.read("T/GOOD.ICF"), clone_file(TOWER))
        self.assertEqual(self.read("ODD/GOOD.ICF"), clone_file(GROUND), "the other file untouched")

        # The delete question names the file too.
        t.key("Alt+F")
        t.wait_for(lambda: "Left, Right" in t.text(), message="the menu bar")
        t.key("F")
        t.wait_for_text(" Load ")
        t.key("D")
        t.wait_for_text("GOOD    .ICF", row=LIST_TOP + 1)
        t.key("Enter")
        t.wait_for_text(ASK_DELETE)
        self.assertIn("C:\\DATA\\T\\GOOD.ICF", self.question(t, ASK_DELETE))
        t.key("N")

    def test_a_long_path_in_a_question_is_shown_whole(self):
        folder = "A2345678/B2345678/C2345678/D2345678/E2345678"
        self.write(folder + "/LONGNAME.ICF", clone_file(TOWER))
        t = self.start()
        self.load_typed(t, folder.replace("/", "\\") + "\\longname", "LONGNAME.ICF")
        self.menu(t, "S", "Save", after_message=True)
        t.key("Enter")
        t.wait_for_text(ASK_SAVE)
        self.assertIn("C:\\DATA\\" + folder.replace("/", "\\") + "\\LONGNAME.ICF",
                      self.question(t, ASK_SAVE))
        t.key("N")

    # The command line

    def test_a_command_line_argument_is_a_host_path(self):
        self.write("odd/good.icf", clone_file(GROUND))
        self.write("Radio Backup.icf", clone_file(TOWER))
        self.write("clone/p2/P1C.ICF", clone_file(TOWER))
        cases = [
            (["odd/good.icf"], None, "GOOD.ICF", GROUND, "C:\\DATA\\ODD\\"),
            (["../DATA/odd/good"], None, "GOOD.ICF", GROUND, "C:\\DATA\\ODD\\"),
            (["Radio Backup.icf"], None, "RADIOB~1.ICF", TOWER, "C:\\DATA\\"),
            # An absolute path holding option letters is a file, not options.
            ([self.path("clone/p2/P1C.ICF")], None, "P1C.ICF", TOWER, "C:\\DATA\\CLONE\\P2\\"),
            (["../odd/good.icf"], "sub", "GOOD.ICF", GROUND, "C:\\DATA\\ODD\\"),
        ]
        os.makedirs(self.path("sub"))
        for args, cwd, shown, channel, folder in cases:
            with self.subTest(args=args):
                t = self.start(args, cwd=self.path(cwd) if cwd else None)
                t.wait_for_text(LOADED % shown, row=MESSAGE_ROW)
                name = {GROUND: "118.00000 GND  ", TOWER: "130.00000 TOWER"}[channel]
                t.wait_for(lambda: self.channel_2(t) == name, message="channel 2 of the file")
                self.menu(t, "S", "Save", after_message=True)
                self.assertEqual(self.name_line(t), folder + shown, "the file's folder is the data folder")
                t.close()

    def test_saving_a_command_line_alias_writes_the_file_it_names(self):
        self.write("odd/Radio Backup.icf", clone_file(TOWER))
        os.makedirs(self.path("sub"))
        t = self.start(["../odd/RADIOB~1"], cwd=self.path("sub"))
        t.wait_for_text(LOADED % "RADIOB~1.ICF", row=MESSAGE_ROW)
        self.edit_channel_2(t)
        self.save_current(t, "RADIOB~1.ICF", after_message=False)
        lines = self.read("odd/Radio Backup.icf").split(b"\r\n")
        self.assertEqual(lines[2][6 + 16:6 + 22], b"364500", "the edit is in the long-named file")
        self.assertEqual(sorted(os.listdir(self.data)), ["odd", "sub"], "no file beside the folders")
        self.assertEqual(os.listdir(self.path("sub")), [])
        self.assertEqual(os.listdir(self.path("odd")), ["Radio Backup.icf"])

    def test_a_command_line_file_in_a_missing_folder_or_without_a_dos_name(self):
        for args, message in ((["nowhere/START.ICF"], DIR_ERROR), (["No Such File.icf"], NOT_FOUND)):
            with self.subTest(args=args):
                t = self.start(args)
                t.wait_for_text(message, row=MESSAGE_ROW)
                self.menu(t, "L", "Load", after_message=True)
                self.assertEqual(self.name_line(t), "C:\\DATA\\*.ICF")
                t.close()
        self.assertEqual(os.listdir(self.data), [])

    # Folders

    def test_lower_case_host_folders_show_their_dos_names_and_dot_dot_comes_back(self):
        self.write("A.ICF", clone_file(TOWER))
        self.write("odd/INNER.ICF", clone_file(GROUND))
        os.makedirs(self.path("t"))
        t = self.start()
        self.menu(t, "L", "Load")
        t.key("Enter")
        t.wait_for_text("A       .ICF", row=LIST_TOP + 3)
        self.assertEqual(self.list_rows(t, 3), ["..          ", "ODD         ", "T           "])
        t.key("Up")
        t.key("Up")            # on ODD
        t.key("Enter")
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\ODD\\*.ICF", message="the DOS name, upper case")
        t.wait_for_text("INNER   .ICF", row=LIST_TOP + 1)
        t.key("Up")
        t.key("Enter")         # on ".."
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\*.ICF", message="the name line")
        t.key("Enter")         # the cursor came back on ODD
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\ODD\\*.ICF", message="ODD again")

    def test_a_folder_that_cannot_be_opened_keeps_the_data_folder(self):
        self.write("A.ICF", clone_file(TOWER))
        self.write("LOCKED/INNER.ICF", clone_file(GROUND))
        self.as_unprivileged()
        os.chmod(self.path("LOCKED"), 0)
        t = self.start()
        self.menu(t, "L", "Load")
        t.key("Enter")
        t.wait_for_text("A       .ICF", row=LIST_TOP + 2)
        t.key("Up")            # on LOCKED
        t.key("Enter")
        t.wait_for_text(DIR_ERROR, row=MESSAGE_ROW)
        self.assertEqual(self.name_line(t), "C:\\DATA\\*.ICF")
        self.assertEqual(self.list_rows(t, 3), ["..          ", "LOCKED      ", "A       .ICF"])

    def test_the_typed_text_stays_after_an_error(self):
        cases = (("nothere", NOT_FOUND), ("nodir\\x.icf", DIR_ERROR), ("locked\\a", DIR_ERROR),
                 ("locked", DIR_ERROR))
        self.write("LOCKED/A.ICF", clone_file(GROUND))
        self.as_unprivileged()
        os.chmod(self.path("LOCKED"), 0)
        for typed, message in cases:
            with self.subTest(typed=typed):
                t = self.start()
                self.menu(t, "L", "Load")
                t.type(typed)
                t.key("Enter")
                t.wait_for_text(message, row=MESSAGE_ROW)
                t.wait_for(lambda: self.name_line(t) == typed, message="the typed text kept")
                t.close()

    def test_the_kept_text_still_means_the_same_file(self):
        self.write("odd/GOOD.ICF", clone_file(GROUND))
        t = self.start()
        self.menu(t, "L", "Load")
        t.type("odd\\nope")
        t.key("Enter")
        t.wait_for_text(NOT_FOUND, row=MESSAGE_ROW)
        t.key("Ctrl+Q")   # no key of the line: only takes the message away
        t.wait_for(lambda: NOT_FOUND not in t.row_text(MESSAGE_ROW), message="the message gone")
        # Enter again on the kept text: the same file in the same folder,
        # not ODD\ODD\NOPE from a data folder moved meanwhile.
        t.key("Enter")
        t.wait_for_text(NOT_FOUND, row=MESSAGE_ROW)
        self.assertEqual(self.name_line(t), "odd\\nope")
        t.key("Ctrl+Q")
        t.wait_for(lambda: NOT_FOUND not in t.row_text(MESSAGE_ROW), message="the message gone")
        t.key("Esc")
        t.wait_for(lambda: self.name_line(t) is None, message="back in the File menu")
        t.key("L")
        t.wait_for_text("File Name (Load)")
        self.assertEqual(self.name_line(t), "C:\\DATA\\*.ICF", "the data folder did not move")

    # Saving where no new file can be made

    def test_saving_in_a_folder_without_write_access_writes_in_place(self):
        self.write("RO/GOOD.ICF", clone_file(TOWER))
        self.as_unprivileged()
        os.chmod(self.path("RO"), 0o555)
        inode = os.stat(self.path("RO/GOOD.ICF")).st_ino
        t = self.start()
        self.load_typed(t, "ro\\good", "GOOD.ICF")
        self.edit_channel_2(t)
        self.save_current(t, "GOOD.ICF")
        lines = self.read("RO/GOOD.ICF").split(b"\r\n")
        self.assertEqual(lines[2][6 + 16:6 + 22], b"364500", "the edit is saved")
        self.assertEqual(os.stat(self.path("RO/GOOD.ICF")).st_ino, inode, "the same file")
        self.assertEqual(os.listdir(self.path("RO")), ["GOOD.ICF"])
        backups = os.path.join(self.state, "kp5730", "backups")
        self.assertTrue(os.path.isdir(backups), "the backup was made in the state folder")
        self.assertEqual(os.listdir(backups), [], "and removed once the file was written")

    def test_saving_over_a_hard_linked_file_keeps_the_link(self):
        self.write("GOOD.ICF", clone_file(TOWER))
        os.link(self.path("GOOD.ICF"), self.path("LINK.ICF"))
        t = self.start()
        self.load_typed(t, "good", "GOOD.ICF")
        self.edit_channel_2(t)
        self.save_current(t, "GOOD.ICF")
        self.assertEqual(os.stat(self.path("GOOD.ICF")).st_nlink, 2)
        self.assertEqual(self.read("LINK.ICF"), self.read("GOOD.ICF"))
        self.assertEqual(self.read("GOOD.ICF").split(b"\r\n")[2][6 + 16:6 + 22], b"364500")
        self.assertEqual(sorted(os.listdir(self.data)), ["GOOD.ICF", "LINK.ICF"], "no backup left")


if __name__ == "__main__":
    unittest.main()
