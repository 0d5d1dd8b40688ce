"""The File menu's Export CSV and Import CSV in a real terminal: the file
name line and list on *.CSV, the channel list written and read back as the
command-line mode does it, refused rows listed in a text box, the exit
question after an import, and the help.  The data folder is C:\\DATA."""
import os
import shutil
import unittest

from editor_support import channel_text, settings_file, with_833_channels
from files_support import LIST_TOP, MESSAGE_ROW, DataFolderTest, run_script
from link_support import clone_text, freq_bytes, parse_clone_text

SOURCE_DIR = os.environ.get("KP_SOURCE_DIR", os.getcwd())
FOREIGN_CSV = os.path.join(SOURCE_DIR, "tests", "fixtures", "generic_export.csv")
ASK_SAVE = "The file already exists."
UNSAVED = "The image has unsaved changes."


class CsvCommands(DataFolderTest, unittest.TestCase):
    menu_shown = " Import CSV "

    def setUp(self):
        # The program folder in the home folder too: its DOS path is on C:.
        self.make_folders("kp-csv-", prog_in_home=True)
        # A radio that takes 8.33 kHz channels: the settings the editor
        # writes, with that bit set.
        settings_file(self.prog, home=self.home)
        with_833_channels(self.prog)
        # An image as the editor writes it, with channel 2 in use.
        with open(os.path.join(self.prog, "KP5730IN.ICF"), "rb") as f:
            memory = bytearray(parse_clone_text(f.read().decode("ascii"))[2])
        memory[8:16] = freq_bytes("136.99167") + b"OLD  "
        memory[0xB1] = 0x00
        self.write("RAW.ICF", clone_text(memory).encode("ascii"))
        self.write("NONE.CSV", b"Frequency\r\n")
        self.cli("--import-csv", "NONE.CSV", "--into", "RAW.ICF", "--output", "RADIO.ICF")
        for name in ("RAW.ICF", "NONE.CSV"):
            os.remove(os.path.join(self.data, name))

    def cli(self, *args):
        """The command-line mode on the same program folder and data folder."""
        r = run_script(self.prog, args, self.data, self.home, lang=None)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def start(self, args=("RADIO.ICF",)):
        return super().start(args)

    def back_to_channels(self, t):
        for _ in range(4):
            if "File Name (" not in t.text() and "\u2551 Load " not in t.text():
                return
            t.key("Esc")
            t.settle()

    def test_export_writes_the_channel_list_as_the_command_line_mode_does(self):
        t = self.start()
        self.menu(t, "E", "Export CSV")
        self.assertEqual(self.name_line(t), "C:\\DATA\\RADIO.CSV", "the current file's name")
        t.key("Enter")
        t.wait_for_text(" Channel list written: RADIO.CSV", row=MESSAGE_ROW)
        self.assertEqual(self.read("RADIO.CSV"), self.cli("--export-csv", "RADIO.ICF"))
        # Once more: the file is there now, so it asks first.
        self.menu(t, "E", "Export CSV")
        t.type("radio")
        t.key("Enter")
        t.wait_for_text(ASK_SAVE)
        t.key("Y")
        t.wait_for_text(" Channel list written: RADIO.CSV", row=MESSAGE_ROW)
        t.key("Alt+X")
        self.assertEqual(t.wait_exit(timeout=20), 0, "an export leaves the image unchanged: no question")

    def test_import_of_another_tools_list_as_the_command_line_mode_does_it(self):
        shutil.copy(FOREIGN_CSV, os.path.join(self.data, "LIST.CSV"))
        self.cli("--import-csv", "LIST.CSV", "--into", "RADIO.ICF", "--output", "WANTED.ICF")
        t = self.start()
        self.menu(t, "I", "Import CSV")
        self.assertEqual(self.name_line(t), "C:\\DATA\\*.CSV")
        t.key("Enter")
        t.wait_for(lambda: "LIST    .CSV" in t.text(), message="the list of channel lists")
        listed = [t.row_text(LIST_TOP + i)[8:20].strip() for i in range(4)]
        self.assertNotIn("RADIO   .ICF", listed, "only the pattern's files")
        t.key("Enter")
        t.wait_for_text(" Channel list imported: LIST.CSV", row=MESSAGE_ROW)
        self.back_to_channels(t)
        t.wait_for(lambda: "ATIS" in channel_text(t, 3), message="the imported channels")
        self.assertIn("118.10000 TWR", channel_text(t, 1))
        self.assertIn("136.99167  CD", channel_text(t, 7))
        t.key("Alt+X")
        t.wait_for_text(UNSAVED)
        t.key("N")
        t.wait_for(lambda: UNSAVED not in t.text(), message="the question gone")
        # Saved, the image is the one the command-line mode made.
        t.key("Alt+F")
        t.wait_for_text(" Import CSV ")
        t.key("S")
        t.wait_for_text("File Name (Save)")
        t.key("Enter")
        t.wait_for_text(ASK_SAVE)
        t.key("Y")
        t.wait_for_text(" Saving completed: RADIO.ICF", row=MESSAGE_ROW)
        self.assertEqual(self.read("RADIO.ICF"), self.read("WANTED.ICF"))

    def test_refused_rows_are_listed_and_nothing_changes(self):
        before = self.read("RADIO.ICF")
        self.write("BAD.CSV", b"Location,Name,Frequency\r\n1,TWR,118.1\r\n2,TOOLONG,118.2\r\n3,A,99\r\n")
        t = self.start()
        self.menu(t, "I", "Import CSV")
        t.type("bad")   # .CSV added
        t.key("Enter")
        t.wait_for_text("Nothing was imported.")
        text = t.text()
        self.assertIn("Line 3: The name is longer than 5 characters.", text)
        self.assertIn("Line 4: Not taken: a frequency lies in 100-200 MHz on the 8.33 kHz raster.", text)
        self.assertNotIn("Line 2:", text)
        t.key("Esc")
        t.wait_for(lambda: "Nothing was imported." not in t.text(), message="the box closed")
        self.back_to_channels(t)
        t.wait_for(lambda: "136.99167 OLD" in channel_text(t, 2), message="channel 2 as it was")
        self.assertNotIn("TWR", channel_text(t, 1))
        t.key("Alt+X")
        self.assertEqual(t.wait_exit(timeout=20), 0, "nothing changed: no question")
        self.assertEqual(self.read("RADIO.ICF"), before)

    def test_help_of_the_file_menu_names_both_commands(self):
        t = self.start()
        t.key("Alt+F")
        t.wait_for_text(" Import CSV ")
        t.key("F1")
        t.wait_for_text("writes the channels in use to a channel list (.CSV)")
        self.assertIn("puts the channels of a channel list into the image", t.text())
        t.key("Esc")
        t.wait_for(lambda: "channel list (.CSV)" not in t.text(), message="the help closed")
        self.menu(t, "I", "Import CSV")
        t.key("F1")
        t.wait_for_text("or .CSV")


if __name__ == "__main__":
    unittest.main()
