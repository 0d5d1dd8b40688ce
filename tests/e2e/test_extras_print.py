"""The Print menu in a real terminal: a printout to a file named by "Dprn",
and "PRN" without a print spooler giving the printing failure message."""
import os
import shutil
import tempfile
import unittest

from extras_support import editor_folder, quit_editor, start_editor

PRINT_FAILED = "Printing failed: check the printer."


def pages(text):
    """The printout split at its form feeds (the last piece is empty)."""
    return text.split("\f")


class Print(unittest.TestCase):
    def print_view(self, t, key):
        t.key("Alt+P")
        t.wait_for_text("All views")
        t.key(key)

    def read_printout(self, t, path, form_feeds):
        t.wait_for(lambda: os.path.exists(path) and open(path, "rb").read().count(b"\f") >= form_feeds,
                   message="the printout")
        with open(path, "rb") as f:
            data = f.read()
        self.assertTrue(all(b < 0x80 for b in data), "box characters are translated")
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "every line ends with CR LF")
        return data.decode("ascii").replace("\r\n", "\n")

    def test_this_view_and_all_views_to_a_file(self):
        prog = editor_folder(self, printer="C:\\PRINTOUT.TXT")
        t = start_editor(self, prog)
        path = os.path.join(t.home, "PRINTOUT.TXT")
        self.print_view(t, "T")
        text = self.read_printout(t, path, 1)
        t.wait_for(lambda: b"Printing ..." in t.raw_log, message="the notice shown while printing")
        page, rest = pages(text)
        lines = page.split("\n")
        self.assertTrue(lines[0].startswith("NONAME.ICF / "), lines[0])
        self.assertEqual(len(lines[0]), len("NONAME.ICF / ") + 16)
        self.assertEqual(lines[1], "")
        # Heading line, blank line, four lines of frame and headings, ten rows.
        block = lines[2:-1]
        self.assertEqual(len(block), 14, page)
        self.assertEqual(len({len(line) for line in block}), 1, "one block of equal lines")
        self.assertIn("No.", block[2])
        for row in range(10):
            self.assertIn("%3d" % (row + 1), block[4 + row][:8])
        self.assertIn(" 11 ", block[4])
        self.assertIn(" -- ", block[13])
        self.assertEqual(rest, "")
        t.wait_for(lambda: "No." in t.text(), message="the screen back")

        self.print_view(t, "A")
        text = self.read_printout(t, path, 3)
        first, second, third, rest = pages(text)
        self.assertEqual(second, first, "all views start with the channel list")
        self.assertTrue(third.startswith("NONAME.ICF / "))
        self.assertGreater(len(third.split("\n")), 18, "the mode table, every row")
        self.assertEqual(rest, "")
        self.assertNotIn(PRINT_FAILED, t.text())
        quit_editor(self, t)

    def test_printer_without_spooler_reports_the_failure(self):
        empty = tempfile.mkdtemp(prefix="kp-nopath-")
        self.addCleanup(shutil.rmtree, empty, True)
        prog = editor_folder(self)
        t = start_editor(self, prog, env={"PATH": empty})
        self.print_view(t, "T")
        t.wait_for_text(PRINT_FAILED, row=t.rows - 1)
        quit_editor(self, t)


if __name__ == "__main__":
    unittest.main()
