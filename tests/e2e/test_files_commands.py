"""Loading, saving and deleting clone data files in a real terminal: the
File menu, the file name line, the file list, and the file named on the
command line.  The data folder is C:\\DATA (below the temporary home)."""
import os
import unittest

from files_support import LIST_TOP, MESSAGE_ROW, DataFolderTest
from kp_terminal import PROGRAM_DIR

LOADED = " Loading completed: %s"
SAVED = " Saving completed: %s"
ASK_SAVE = "The file already exists."
ASK_DELETE = "Delete the chosen file?"
DIR_ERROR = "Cannot change to that folder."
NOT_CLONE_DATA = "Not a clone data file of this radio."
CANNOT_WRITE = "Cannot write the file."


def initial_memory():
    """The radio memory of the shipped initial image file."""
    memory = bytearray(256)
    with open(os.path.join(PROGRAM_DIR, "KP5730IN.ICF"), "rb") as f:
        lines = f.read().split(b"\r\n")
    for line in lines[2:]:
        if not line or line.startswith(b"#"):
            continue
        address, count = int(line[0:4], 16), int(line[4:6], 16)
        memory[address:address + count] = bytes.fromhex(line[6:6 + 2 * count].decode())
    return memory


def clone_file(channel_2=None, comment=b" " * 16):
    """A clone data file of the initial image; channel_2 = (packed BCD
    frequency bytes, five-character name) puts a channel 2 in use."""
    memory = initial_memory()
    if channel_2:
        freq, name = channel_2
        memory[8:11] = freq
        memory[11:16] = name
        memory[0xB1] = 0x00
    memory[0xE0:0xF0] = comment
    out = b"20780001\r\n#" + comment + b"\r\n"
    for a in range(0, 256, 16):
        out += b"%04X10" % a + memory[a:a + 16].hex().upper().encode() + b"\r\n"
    return out


TOWER = (b"\x39\x00\x00", b"TOWER")   # 130.000 MHz
GROUND = (b"\x35\x40\x00", b"GND  ")  # 118.000 MHz


class FileCommands(DataFolderTest, unittest.TestCase):
    def setUp(self):
        self.make_folders("kp-files-")

    def test_load_a_file_picked_from_the_list(self):
        self.write("A.ICF", clone_file(TOWER))
        self.write("B.ICF", clone_file(GROUND))
        t = self.start()
        self.menu(t, "L", "Load")
        t.key("Enter")
        t.wait_for_text("A       .ICF", row=LIST_TOP + 1)
        self.assertEqual(self.list_rows(t, 3), ["..          ", "A       .ICF", "B       .ICF"])
        t.key("Down")
        t.key("Enter")
        t.wait_for_text(LOADED % "B.ICF", row=MESSAGE_ROW)
        t.wait_for(lambda: self.channel_2(t) == "118.00000 GND  ", message="channel 2 of B.ICF")
        self.assertNotIn("File Name", t.text(), "the selector closed")

    def test_load_by_typing_a_name_without_extension(self):
        self.write("TOWER.ICF", clone_file(TOWER))
        t = self.start()
        self.menu(t, "L", "Load")
        t.type("tower")
        t.key("Enter")
        t.wait_for_text(LOADED % "TOWER.ICF", row=MESSAGE_ROW)
        t.wait_for(lambda: self.channel_2(t) == "130.00000 TOWER", message="channel 2 of TOWER.ICF")

    def test_an_edit_on_the_channel_list_is_saved_and_found_in_the_file(self):
        t = self.start()
        t.key("Down")
        t.type("121.5")
        t.key("Enter")
        t.wait_for(lambda: self.channel_2(t).startswith("121.50000"), message="the new frequency")
        self.menu(t, "S", "Save")
        self.assertEqual(self.name_line(t), "C:\\DATA\\NONAME.ICF")
        t.type("chan2")
        t.key("Enter")
        t.wait_for_text(SAVED % "CHAN2.ICF", row=MESSAGE_ROW)
        lines = self.read("CHAN2.ICF").split(b"\r\n")
        self.assertEqual(lines[0], b"20780001")
        self.assertEqual(lines[2][6 + 16:6 + 22], b"364500", "channel 2 at 121.500 MHz")
        self.assertEqual(int(lines[2 + 11][6 + 2:6 + 4], 16) & 0x80, 0, "channel 2 in use")

    def test_save_to_a_new_name_and_over_an_existing_one(self):
        self.write("A.ICF", clone_file(TOWER))
        t = self.start(["A"])
        t.wait_for_text(LOADED % "A.ICF", row=MESSAGE_ROW)
        self.menu(t, "S", "Save")
        t.type("copy")
        t.key("Enter")
        t.wait_for_text(SAVED % "COPY.ICF", row=MESSAGE_ROW)
        self.assertEqual(self.read("COPY.ICF"), clone_file(TOWER))

        self.write("COPY.ICF", b"older contents")
        for answer, expected in (("N", b"older contents"), ("Y", clone_file(TOWER))):
            with self.subTest(answer=answer):
                self.menu(t, "S", "Save")
                self.assertEqual(self.name_line(t), "C:\\DATA\\COPY.ICF", "the current file")
                t.key("Enter")
                t.wait_for_text(ASK_SAVE)
                t.key(answer)
                if answer == "Y":
                    t.wait_for_text(SAVED % "COPY.ICF", row=MESSAGE_ROW)
                else:
                    t.wait_for(lambda: ASK_SAVE not in t.text(), message="the question gone")
                    self.assertIsNotNone(self.name_line(t), "back on the name line")
                    t.key("Esc")
                    t.wait_for(lambda: self.name_line(t) is None, message="the name line closed")
                    t.key("Esc")
                    t.key("Esc")
                self.assertEqual(self.read("COPY.ICF"), expected)

    def test_delete_from_the_list(self):
        self.write("A.ICF", clone_file(TOWER))
        self.write("B.ICF", clone_file(GROUND))
        t = self.start()
        t.key("Alt+F")
        t.wait_for_text(" Load ")
        t.key("D")
        t.wait_for_text("A       .ICF", row=LIST_TOP + 1)   # straight into the list
        t.key("Enter")
        t.wait_for_text(ASK_DELETE)
        self.assertTrue(os.path.exists(os.path.join(self.data, "A.ICF")), "not before the answer")
        t.key("Y")
        t.wait_for(lambda: not os.path.exists(os.path.join(self.data, "A.ICF")), message="A.ICF gone")
        t.wait_for(lambda: self.list_rows(t, 3) == ["..          ", "B       .ICF", "            "],
                   message="the list without A.ICF")
        self.assertTrue(os.path.exists(os.path.join(self.data, "B.ICF")))

    def test_enter_a_subdirectory_and_come_back_with_dot_dot(self):
        self.write("A.ICF", clone_file(TOWER))
        self.write("SUB/INNER.ICF", clone_file(GROUND))
        os.makedirs(os.path.join(self.data, "OTHER"))
        t = self.start()
        self.menu(t, "L", "Load")
        t.key("Enter")
        t.wait_for_text("A       .ICF", row=LIST_TOP + 3)
        t.key("Up")            # from A.ICF to SUB
        t.key("Enter")
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\SUB\\*.ICF", message="the name line")
        t.wait_for_text("INNER   .ICF", row=LIST_TOP + 1)
        t.key("Enter")         # on ".."
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\*.ICF", message="the name line")
        t.wait_for_text("A       .ICF", row=LIST_TOP + 3)
        t.key("Enter")         # the cursor came back on SUB: this enters it again
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\SUB\\*.ICF", message="the name line")
        t.key("Down")
        t.key("Enter")
        t.wait_for_text(LOADED % "INNER.ICF", row=MESSAGE_ROW)
        t.wait_for(lambda: self.channel_2(t) == "118.00000 GND  ", message="channel 2 of INNER.ICF")

    def test_a_file_name_with_a_backquote_shows_as_it_is(self):
        self.write("A`B.ICF", clone_file(TOWER, comment=b"Tower `1 remarks"))
        t = self.start()
        self.menu(t, "L", "Load")
        t.key("Enter")
        t.wait_for_text("A`B     .ICF", row=LIST_TOP + 1)
        t.wait_for_text("# Tower `1 remarks", row=LIST_TOP + 1)   # the preview column
        t.key("Enter")
        t.wait_for_text(LOADED % "A`B.ICF", row=MESSAGE_ROW)

    def test_the_command_line_file_is_loaded_at_start(self):
        self.write("RADIO/START.ICF", clone_file(TOWER))
        t = self.start(["RADIO/START"])   # a host path, as a shell passes it
        t.wait_for_text(LOADED % "START.ICF", row=MESSAGE_ROW)
        t.wait_for(lambda: self.channel_2(t) == "130.00000 TOWER", message="channel 2 of START.ICF")
        self.menu(t, "L", "Load")
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\RADIO\\*.ICF", message="the name line")   # the file's folder is the data folder

    def test_a_missing_command_line_folder_shows_its_message(self):
        t = self.start(["NOWHERE/START.ICF"])
        t.wait_for_text(DIR_ERROR, row=MESSAGE_ROW)
        self.menu(t, "L", "Load")
        t.wait_for(lambda: self.name_line(t) == "C:\\DATA\\*.ICF", message="the name line")   # the start folder instead

    def test_a_failed_load_or_save_loses_nothing(self):
        self.write("A.ICF", clone_file(TOWER))
        self.write("BAD.ICF", b"20780001\n#not a clone data file\r\n")
        self.write("RO.ICF", b"read-only contents")
        os.chmod(os.path.join(self.data, "RO.ICF"), 0o444)
        t = self.start()
        t.key("Down")
        t.type("121.5")
        t.key("Enter")
        t.wait_for(lambda: self.channel_2(t).startswith("121.50000"), message="the edit")

        self.menu(t, "S", "Save")
        t.type("ro")
        t.key("Enter")
        t.wait_for_text(ASK_SAVE)
        t.key("Y")
        t.wait_for_text(CANNOT_WRITE, row=MESSAGE_ROW)
        self.assertEqual(self.read("RO.ICF"), b"read-only contents")
        self.assertEqual(self.name_line(t), "C:\\DATA\\RO.ICF", "the name line is still open")

        # A new name replaces the one on the line; the failed load asks first
        # because the edit is still unsaved.
        t.key("Ctrl+Q")   # no key of the line: only takes the message away
        t.wait_for(lambda: CANNOT_WRITE not in t.row_text(MESSAGE_ROW), message="the message gone")
        t.key("Esc")
        t.wait_for(lambda: self.name_line(t) is None, message="back in the File menu")
        t.key("L")
        t.wait_for_text("File Name (Load)")
        t.type("bad")
        t.key("Enter")
        t.wait_for_text("The image has unsaved changes.")
        t.key("Y")
        t.wait_for_text(NOT_CLONE_DATA, row=MESSAGE_ROW)
        # The File menu covers channel 2's row: back to the channel list first.
        for _ in range(4):
            if " Load " not in t.text():
                break
            t.key("Esc")
            t.settle()
        self.assertTrue(self.channel_2(t).startswith("121.50000"), "the edit is still there")
        self.assertEqual(self.read("A.ICF"), clone_file(TOWER))
        self.assertEqual(sorted(os.listdir(self.data)), ["A.ICF", "BAD.ICF", "RO.ICF"])


if __name__ == "__main__":
    unittest.main()
