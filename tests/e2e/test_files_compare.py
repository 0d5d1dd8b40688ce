"""File, Compare in a real terminal: the image against a clone data file
chosen through the file name line, the differences side by side in a text
box (channel frequencies as the cells show them), the message for equal
images, and Print, Comparison, whose printout keeps frequencies. The
comparison leaves the image alone."""
import os
import re
import unittest

from editor_support import settings_file, with_833_channels
from files_support import DataFolderTest
from test_files_commands import TOWER, clone_file

EQUAL = "The image and the file are equal."
NOTHING_COMPARED = "Nothing compared yet"
NOT_CLONE_DATA = "Not a clone data file of this radio."
BLANK = "\u2591"


def box_text(t):
    return "\n".join(box_inside(t))


def box_inside(t):
    """The compare box's lines, blanks squeezed."""
    rows = [t.row_text(y) for y in range(t.rows)]
    top = next((y for y, r in enumerate(rows) if "Compared with" in r), None)
    if top is None:
        return []
    left = rows[top].rfind("\u2551", 0, rows[top].index("Compared with"))
    right = rows[top].index("\u2551", left + 1)
    inside = []
    for r in rows[top + 1:]:
        if r[left] != "\u2551":
            break
        inside.append(re.sub(r"\s+", " ", r[left + 1:right]).strip())
    return inside


def box_rows(t):
    """The compare box's lines below its heading."""
    inside = box_inside(t)
    heading = next((i for i, r in enumerate(inside) if r.startswith("CH Field")), None)
    return [] if heading is None else inside[heading + 1:]


class Compare(DataFolderTest, unittest.TestCase):
    """A home folder with the data folder C:\\DATA, as the file commands'
    tests have it."""
    def setUp(self):
        self.make_folders("kp-files-")

    def compare(self, t, name):
        self.menu(t, "C", "Compare")
        t.type(name)
        t.key("Enter")

    def print_comparison(self, t):
        t.key("Alt+P")
        t.wait_for_text("Comparison")
        t.key("C")

    def test_equal_then_different_with_designators_and_the_printout_in_mhz(self):
        settings_file(self.prog)
        with_833_channels(self.prog)
        with open(os.path.join(self.prog, "KP5730.OPT"), "w") as f:
            f.write("show_designators=1\n")
        with open(os.path.join(self.prog, "KP5730.OVL"), "rb") as f:
            resources = f.read()
        with open(os.path.join(self.prog, "KP5730.OVL"), "wb") as f:
            f.write(resources.replace(b"#Dprn\r\nPRN\r\n", b"#Dprn\r\nC:\\PRINTOUT.TXT\r\n"))
        t = self.start()
        self.print_comparison(t)
        t.wait_for_text(NOTHING_COMPARED)

        self.menu(t, "S", "Save")
        t.type("a")
        t.key("Enter")
        t.wait_for_text("Saving completed: A.ICF")
        self.compare(t, "a")
        t.wait_for_text(EQUAL)

        t.key("Down")
        t.type("118.010")
        t.key("Enter")
        t.wait_for(lambda: "118.010" in t.row_text(9), message="channel 2 in use")
        self.compare(t, "a")
        t.wait_for(lambda: "C:\\DATA\\A.ICF" in box_text(t), message="the box on A.ICF")
        t.wait_for(lambda: box_rows(t) == ["2 Frequency 118.010 blank", "2 Name blank",
                                           "2 Inhibit - blank", "2 Skip - blank"],
                   message="the differences: %r" % box_rows(t))
        t.key("Esc")
        t.wait_for(lambda: "Compared with" not in t.text(), message="the box closed")

        self.print_comparison(t)
        path = os.path.join(self.home, "PRINTOUT.TXT")
        t.wait_for(lambda: os.path.exists(path) and b"\f" in open(path, "rb").read(),
                   message="the printout")
        with open(path, "rb") as f:
            printout = f.read().decode("ascii").replace("\r\n", "\n")
        lines = [re.sub(r"\s+", " ", line).strip() for line in printout.split("\n")]
        self.assertEqual(lines[0], "Compared with C:\\DATA\\A.ICF")
        self.assertIn("2 Frequency 118.00833 blank", lines)
        self.assertNotIn("118.010", printout)
        self.assertTrue(printout.endswith("\f"))

    def test_a_file_with_other_channels_and_a_file_that_is_no_clone_data(self):
        self.write("B.ICF", clone_file(channel_2=TOWER, comment=b"Field day       "))
        self.write("C.ICF", b"not clone data\r\n")
        t = self.start()
        self.compare(t, "c")
        t.wait_for_text(NOT_CLONE_DATA)
        self.compare(t, "b")
        t.wait_for(lambda: "C:\\DATA\\B.ICF" in box_text(t), message="the box on B.ICF")
        t.wait_for(lambda: box_rows(t)[:2] == ["2 Frequency blank 130.00000", "2 Name blank TOWER"]
                   and "Comment Field day" in box_rows(t),
                   message="the differences: %r" % box_rows(t))
        t.key("Esc")
        t.wait_for(lambda: "Compared with" not in t.text(), message="the box closed")
        # The image is as it was: channel 2 blank, nothing to save.
        self.assertIn(BLANK, self.channel_2(t))
        t.key("Alt+F4")
        self.assertEqual(t.wait_exit(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
