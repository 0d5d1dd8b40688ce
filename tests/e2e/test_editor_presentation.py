"""How the editor looks in a terminal of any size and in every colour
scheme: the desktop around the screen planes, the status texts after a
resize, the cursor bar."""
import unittest

from editor_support import Editor, channel_row

SCHEMES = ["Classic blue", "Dark", "Light", "Monochrome"]
CHANNEL_KEYS = "F8 Copy"      # the channel list's key help: the list is current


def choose_scheme(t, current, wanted):
    """Setup > Colours, the wanted scheme, back to the channel list."""
    t.key("Alt+S")
    t.wait_for_text("Serial port")
    t.key("c")
    t.wait_for_text(SCHEMES[-1])
    step = "Down" if wanted > current else "Up"
    for _ in range(abs(wanted - current)):
        t.key(step)
    t.key("Enter")
    t.wait_for(lambda: SCHEMES[-1] not in t.text(), message="the colour list closed")
    # Esc closes the menus: the Setup menu, then the menu bar.
    for _ in range(3):
        top = t.text().splitlines()[:6]
        if CHANNEL_KEYS in top[1] and "Serial port" not in t.text():
            break
        t.key("Esc")
        try:
            t.wait_for(lambda: t.text().splitlines()[:6] != top, timeout=2)
        except AssertionError:
            pass
    t.wait_for_text(CHANNEL_KEYS, row=1)
    t.settle()
    return wanted


def pane_attrs(t):
    """The attributes of the channel rows of both panes, by (x, y)."""
    return {(x, y): t.cell(x, y).attr for y in range(channel_row(1), channel_row(10) + 1)
            for x in range(2, 78)}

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


def move(t, key, before):
    """Moves the cursor; the panes once the bar has moved."""
    t.key(key)
    t.wait_for(lambda: pane_attrs(t) != before, message="the bar moved on " + key)
    t.settle()
    return pane_attrs(t)


class CursorBar(unittest.TestCase):
    """The bar shows on the current cell only, in every scheme."""

    def test_the_bar_leaves_nothing_behind_in_every_scheme(self):
        ed = Editor()
        self.addCleanup(ed.close)
        t = ed.start()
        scheme = 0
        for wanted in (2, 0, 1, 3, 2):
            with self.subTest(scheme=SCHEMES[wanted]):
                scheme = choose_scheme(t, scheme, wanted)
                start = pane_attrs(t)
                # The inactive right pane: channel 11 looks like channel 12.
                self.assertEqual([start[(x, channel_row(11))] for x in range(41, 76)],
                                 [start[(x, channel_row(12))] for x in range(41, 76)])
                # A move down changes the same columns in the two rows.
                moved = move(t, "Down", start)
                changed = {(x, y) for (x, y), a in moved.items() if a != start[(x, y)]}
                rows = {y for _, y in changed}
                self.assertEqual(rows, {channel_row(1), channel_row(2)})
                self.assertEqual({x for x, y in changed if y == channel_row(1)},
                                 {x for x, y in changed if y == channel_row(2)})
                # Round the table and back: everything as it was.
                shown = moved
                for key in ("Right", "Right", "Down", "Left", "Up", "Up", "Left"):
                    shown = move(t, key, shown)
                self.assertEqual(shown, start)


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
