"""How the editor looks in a terminal of any size and in every colour
scheme: the desktop around the screen planes, the status texts after a
resize, the cursor bar."""
import unittest

from editor_support import Editor, channel_row
from palettes import MIN_CONTRAST, worst_contrast

SCHEMES = ["Classic blue", "Dark", "Light", "Monochrome"]
CHANNEL_KEYS = "F8 Copy"      # the channel list's key help: the list is current
MODE_KEYS = "Switch a setting"   # the mode table's


def screen_state(t):
    return t.text(), tuple(t.cell(x, y).attr for y in range(t.rows) for x in range(t.cols))


def press(t, key):
    """Types a key once the editor has shown what the last one did: a read
    key drops what was typed ahead of it."""
    before = screen_state(t)
    t.key(key)
    t.wait_for(lambda: screen_state(t) != before, message="the screen after " + key)
    t.settle()


def choose_scheme(t, current, wanted, home=None):
    """Setup > Colours, the wanted scheme, back to the screen (the channel
    list, or the one whose key help shows `home`)."""
    home = home or CHANNEL_KEYS
    press(t, "Alt+S")
    t.wait_for_text("Serial port")
    press(t, "c")
    t.wait_for_text(SCHEMES[-1])
    step = "Down" if wanted > current else "Up"
    for _ in range(abs(wanted - current)):
        press(t, step)
    press(t, "Enter")
    t.wait_for(lambda: SCHEMES[-1] not in t.text(), message="the colour list closed")
    # The Setup menu is back: Esc closes it, a second Esc the menu bar.
    t.wait_for_text("Serial port")
    press(t, "Esc")
    t.wait_for(lambda: "Serial port" not in t.text(), message="the Setup menu closed")
    press(t, "Esc")
    t.wait_for(lambda: home in "".join(t.row_text(y) for y in (1, 2, 3)), message=home)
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
    press(t, key)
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


def box_right_frame(t, row, text):
    """The column of the frame right of `text` on the row, or -1."""
    line = t.row_text(row)
    at = line.find(text)
    if at < 0:
        return -1
    for x in range(at + len(text), len(line)):
        if line[x] in "\u2551\u2502":
            return x
    return -1


def row_of(t, text):
    for y in range(t.rows):
        if text in t.row_text(y):
            return y
    return -1


def text_pairs(t, where):
    """{(fg, bg): example} of every cell that shows a letter or digit."""
    pairs = {}
    for y in range(t.rows):
        line = t.row_text(y)
        for x in range(t.cols):
            if line[x].isalnum():
                c = t.cell(x, y)
                fg = 7 if c.fg is None else c.fg
                bg = 0 if c.bg is None else c.bg
                pairs.setdefault((fg, bg), "%s: %r at (%d, %d)" % (where, line[x], x, y))
    return pairs


class Colours(unittest.TestCase):
    """Every text of every scheme reads well on the common terminals'
    default palettes, and questions and notices have their own colours."""

    def visit(self, t, pairs, where, keys, shows, back=(), gone=None):
        for key in keys:
            press(t, key)
        t.wait_for(lambda: shows in t.text(), message=where)
        t.settle()
        pairs.update({k: v for k, v in text_pairs(t, where).items() if k not in pairs})
        for key in back:
            press(t, key)
        if gone:
            t.wait_for(lambda: gone not in t.text(), message=where + " closed")
            t.settle()

    def test_every_text_reads_well_in_every_scheme(self):
        self.maxDiff = None
        ed = Editor()
        self.addCleanup(ed.close)
        t = ed.start()
        # Channel 2 in use, so that deleting it asks, named with one of the
        # radio's symbols, which shows in a colour of its own.
        press(t, "Down")
        t.type("130")
        press(t, "Enter")
        t.wait_for(lambda: "130.00000" in t.row_text(channel_row(2)), message="channel 2 in use")
        press(t, "Right")
        t.type("K\u00c7")
        press(t, "Enter")
        t.wait_for(lambda: "KA" in t.row_text(channel_row(2)), message="channel 2 named")
        press(t, "Left")
        press(t, "Up")
        t.settle()
        scheme = 0
        problems = []
        for wanted in range(len(SCHEMES)):
            scheme = choose_scheme(t, scheme, wanted)
            name = SCHEMES[wanted]
            pairs = text_pairs(t, name + ", channel list")
            self.visit(t, pairs, name + ", on a name", ["Down", "Right"], CHANNEL_KEYS)
            self.visit(t, pairs, name + ", File menu", ["Alt+F"], "Load", ["Esc", "Esc"], "Load")
            channel = t.row_text(channel_row(2)).index("130")
            table = t.cell(channel, channel_row(2))
            self.visit(t, pairs, name + ", help", ["F1"], "Channel name", ["x"], "Channel name")
            self.visit(t, pairs, name + ", question", ["Left", "Del"], "Delete this channel?")
            y = row_of(t, "Delete this channel?")
            question = t.cell(t.row_text(y).index("Delete"), y)
            self.visit(t, pairs, name + ", the other answer", ["Right"], "Delete this channel?",
                       ["n"], "Delete this channel?")
            if (question.fg, question.bg) == (table.fg, table.bg):
                problems.append(name + ": the question has the table's colours")
            press(t, "1")
            t.wait_for(lambda: t.cursor()[2], message=name + ", entry field")
            t.settle()
            pairs.update({k: v for k, v in text_pairs(t, name + ", entry field").items()
                          if k not in pairs})
            press(t, "Esc")
            t.wait_for(lambda: not t.cursor()[2], message=name + ", entry field closed")
            press(t, "Up")
            problems += self.poor(pairs)
        # The mode table (the next screen) in every scheme, with the bar on a value.
        press(t, "Shift+PgDn")
        t.wait_for_text("Setting A0h")
        press(t, "Down")
        press(t, "Down")
        press(t, "Down")
        t.settle()
        for wanted in reversed(range(len(SCHEMES))):
            scheme = choose_scheme(t, scheme, wanted, home=MODE_KEYS)
            problems += self.poor(text_pairs(t, SCHEMES[wanted] + ", mode table"))
        self.assertEqual(problems, [])

    def poor(self, pairs):
        found = []
        for (fg, bg), example in sorted(pairs.items()):
            ratio, palette = worst_contrast(fg, bg)
            if ratio < MIN_CONTRAST:
                found.append("%s: colours %d on %d, %.2f in %s" % (example, fg, bg, ratio, palette))
        return found


class Frames(unittest.TestCase):
    def setUp(self):
        self.ed = Editor()
        self.addCleanup(self.ed.close)
        self.t = self.ed.start()

    def test_mode_table_rules_meet_the_column_line(self):
        t = self.t
        press(t, "Alt+V")
        t.wait_for_text("Mode table")
        press(t, "m")
        t.wait_for_text("Setting A0h")
        heading = row_of(t, "Value")
        line = t.row_text(heading)
        x = line.index("\u2502", line.index("Item"))
        self.assertEqual(t.row_text(heading + 1)[x], "\u253c")   # ┼ under the heading's line
        self.assertEqual(t.row_text(heading - 1)[x], "\u2564")   # ╤ in the top border
        bottom = row_of(t, "Setting A6h") + 1
        self.assertEqual(t.row_text(bottom)[x], "\u2567")        # ╧ in the bottom border

    def test_menus_and_the_colour_list_leave_a_space_after_the_longest_entry(self):
        t = self.t
        for key, entries in (("Alt+P", ["This view", "All views"]), ("Alt+H", ["Press F1"]),
                             ("Alt+F", ["Delete"]), ("Alt+C", ["Write radio"])):
            with self.subTest(menu=key):
                press(t, key)
                t.wait_for_text(entries[0])
                t.settle()
                for entry in entries:
                    y = row_of(t, entry)
                    frame = box_right_frame(t, y, entry)
                    self.assertGreater(frame, 0)
                    self.assertEqual(t.row_text(y)[frame - 1], " ", entry)
                press(t, "Esc")
                press(t, "Esc")
                t.wait_for(lambda: entries[0] not in t.text(), message="menu closed")
        press(t, "Alt+S")
        t.wait_for_text("Serial port")
        t.settle()
        y = row_of(t, "Colours")
        frame = box_right_frame(t, y, "Colours")
        corner = t.row_text(y - 1)[frame]
        press(t, "c")
        t.wait_for_text(SCHEMES[-1])
        t.settle()
        for name in SCHEMES:
            row = row_of(t, name)
            right = box_right_frame(t, row, name)
            self.assertEqual(t.row_text(row)[right - 1], " ", name)
        # The Setup menu keeps its right frame beside the list.
        self.assertEqual(t.row_text(y)[frame], "\u2551")
        self.assertEqual(t.row_text(y + 1)[frame], "\u2551")
        self.assertEqual(t.row_text(y - 1)[frame], corner)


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
