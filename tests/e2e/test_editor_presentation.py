"""How the editor looks in a terminal of any size: the desktop around the
screen planes, the status texts after a resize."""
import unittest

from editor_support import Editor

DESKTOP_BG = 8          # dark grey: the desktop's blocks, sent as spaces
VERSION = "KP5730 1.0"


def desktop_everywhere(t, cells):
    return all(t.cell(x, y).bg == DESKTOP_BG and t.cell(x, y).char == " " for x, y in cells)


class LargerTerminal(unittest.TestCase):
    def outside(self, cols, rows, plane_cols, plane_rows):
        return [(x, y) for y in range(rows) for x in range(cols)
                if x >= plane_cols or y >= plane_rows]

    def test_everything_outside_the_planes_is_desktop_on_start_and_on_resize(self):
        # Started larger than the largest planes (128 x 60), then resized.
        ed = Editor(cols=140, rows=64)
        self.addCleanup(ed.close)
        t = ed.start()
        t.wait_for(lambda: desktop_everywhere(t, self.outside(140, 64, 128, 60)),
                   message="desktop beyond the planes at start")
        t.resize(150, 70)
        t.wait_for(lambda: desktop_everywhere(t, self.outside(150, 70, 128, 60)),
                   message="desktop beyond the planes after a resize")

    def test_resized_larger_the_new_cells_are_desktop(self):
        ed = Editor()
        self.addCleanup(ed.close)
        t = ed.start()
        t.resize(100, 30)
        t.wait_for(lambda: desktop_everywhere(t, self.outside(100, 30, 80, 25)),
                   message="desktop in the new columns and rows")
        self.assertTrue(t.row_text(24).rstrip().endswith(VERSION))


class Resize(unittest.TestCase):
    def test_every_panel_and_the_version_text_are_back_after_any_resize(self):
        ed = Editor(cols=100, rows=30)
        self.addCleanup(ed.close)
        t = ed.start()
        self.assertTrue(t.row_text(29).rstrip().endswith(VERSION))
        for cols, rows, last in ((80, 25, 24), (60, 20, None), (90, 27, 26), (100, 30, 29)):
            with self.subTest(size=(cols, rows)):
                t.resize(cols, rows)
                if last is None:
                    t.settle()
                    continue
                t.wait_for(lambda: t.row_text(last).rstrip().endswith(VERSION),
                           message="the version text on the last row")
                self.assertIn(" File ", t.row_text(0))
                self.assertIn("clone data editor", t.row_text(1))     # version panel
                self.assertIn("F1", t.row_text(1))                     # key help
                self.assertIn("121.50000", t.row_text(8))
                # The line keeps the status colours across its whole width.
                self.assertEqual(len({t.cell(x, last).attr for x in range(cols)}), 1)


if __name__ == "__main__":
    unittest.main()
