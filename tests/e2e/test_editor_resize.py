"""A resize while a loop of its own reads keys (the text entry field) is
followed at once, not when that loop ends."""
import unittest

from editor_support import Editor, frequency

VERSION = "KP5730 1.0"
DESKTOP_BG = 8


class ResizeDuringEntry(unittest.TestCase):
    def test_entry_field_open_through_a_resize(self):
        # Started at the size of its largest planes: the message line
        # follows the last row of every size up to that.
        ed = Editor(cols=100, rows=30)
        self.addCleanup(ed.close)
        t = ed.start()
        t.type("1")
        t.wait_for(lambda: frequency(t, 1).strip() == "1", message="the entry field")
        for cols, rows in ((90, 27), (100, 30)):
            with self.subTest(size=(cols, rows)):
                t.resize(cols, rows)
                t.wait_for(lambda: t.row_text(rows - 1).rstrip().endswith(VERSION),
                           message="the message line on the new last row")
                t.wait_for(lambda: t.cell(cols - 1, rows - 2).bg == DESKTOP_BG,
                           message="desktop in the cells below")
                self.assertIn(" File ", t.row_text(0))
                self.assertEqual(frequency(t, 1).strip(), "1")   # the field is still open
        t.type("25")
        t.key("Enter")
        t.wait_for(lambda: frequency(t, 1) == "125.00000", message="the edit taken")


if __name__ == "__main__":
    unittest.main()
