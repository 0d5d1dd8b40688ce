"""What termtest draws, read back through pyte: glyphs, colours, cursor,
other TERMs, resizing, and the console on the normal screen."""
import unittest

from termtest_support import KEY_ROW, read_key, start


class Glyphs(unittest.TestCase):
    def test_box_blocks_and_control_range_glyphs(self):
        t = start()
        try:
            self.assertEqual(t.row_text(2)[2:32], "\u2554" + "\u2550" * 28 + "\u2557")
            self.assertEqual(t.row_text(6)[2], "\u255a")
            self.assertEqual(t.row_text(3)[2], "\u2551")
            # The full block is a space in its colour (yellow on the blue box).
            self.assertEqual(t.row_text(4)[4:6], " \u2591")
            self.assertEqual(t.cell(4, 4).bg, 11)
            glyphs = t.row_text(8)[10:42]
            self.assertEqual(glyphs, "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642"
                                     "\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac"
                                     "\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc ")
            self.assertEqual(t.row_text(8)[42], "\u2302")
            self.assertEqual(t.row_text(9)[10:22], " \u2591\u2592\u2593\u2584\u2580\u2500\u2502"
                                                   "\u250c\u2510\u2514\u2518")
            # Only synchronized frames reached the screen.
            self.assertGreater(t.model.frames, 0)
        finally:
            t.close()


class Colours(unittest.TestCase):
    def check_colours(self, t):
        self.assertEqual([t.cell(10 + i, 11).attr for i in range(16)], list(range(16)))
        self.assertEqual([t.cell(10 + i, 12).attr for i in range(16)], [i << 4 | 7 for i in range(16)])
        self.assertEqual(t.cell(1, 0).attr, 0x1F)

    def test_sixteen_colours_and_bright_backgrounds(self):
        t = start()
        try:
            self.check_colours(t)
            # PC red (4) is ANSI red (1): the swap is real, not a relabelling.
            self.assertEqual(t.cell(14, 11).fg, 1)
            self.assertEqual(t.cell(11, 11).fg, 4)
            self.assertEqual(t.cell(22, 12).bg, 9)
        finally:
            t.close()

    def test_linux_console_draws_bright_backgrounds_with_blink(self):
        t = start(term="linux")
        try:
            self.check_colours(t)
            self.assertTrue(t.cell(18, 12).blink)
            read_key(t, "F2")   # the console's own cursor sequences, not DECSCUSR
            t.wait_for(lambda: t.cursor_shape == "linux:2", message="console underline cursor")
        finally:
            t.close()

    def test_eight_colour_terminal_uses_bold(self):
        t = start(term="vt220", colours="8")
        try:
            self.assertEqual([t.cell(10 + i, 11).attr for i in range(16)], list(range(16)))
            self.assertTrue(t.cell(25, 11).bold)
        finally:
            t.close()


class SolidBlocks(unittest.TestCase):
    """A full block is a space on the block's colour where every colour can
    be a background; the glyph elsewhere. Half blocks stay glyphs."""

    def test_full_blocks_by_colour_mode(self):
        cases = [("xterm-256color", "16", True), ("linux", "linux", False), ("vt220", "8", False)]
        for term, colours, as_space in cases:
            with self.subTest(term=term):
                t = start(term=term, colours=colours)
                try:
                    t.settle()
                    desktop = t.cell(79, 24)
                    half = t.row_text(9)[14:16]
                    self.assertEqual(half, "\u2584\u2580")
                    if as_space:
                        self.assertEqual((desktop.char, desktop.bg), (" ", 8))
                        # On the wire: no block glyph at all, and the desktop's
                        # spaces on a bright black background.
                        self.assertNotIn("\u2588".encode(), bytes(t.raw_log))
                        self.assertIn(b";100m ", bytes(t.raw_log))
                    else:
                        self.assertEqual(desktop.char, "\u2588")
                        self.assertEqual(desktop.attr, 0x08)
                finally:
                    t.close()


class Cursor(unittest.TestCase):
    def test_hidden_underline_block_and_position(self):
        t = start()
        try:
            t.wait_for(lambda: not t.cursor()[2], message="hidden cursor")
            read_key(t, "F2")
            t.wait_for(lambda: t.cursor() == (40, 20, True) and t.cursor_shape == 3, message="underline")
            read_key(t, "F2")
            t.wait_for(lambda: t.cursor_shape == 1, message="block")
            read_key(t, "F2")
            t.wait_for(lambda: not t.cursor()[2], message="hidden again")
        finally:
            t.close()


class Resize(unittest.TestCase):
    def test_new_size_is_taken_and_everything_sent_again(self):
        t = start(cols=80, rows=25)
        try:
            t.resize(100, 30)
            t.wait_for_text("Size: 100x30")
            # The windows keep their places; the new rows beyond them are blank.
            self.assertEqual(t.row_text(24)[1:9], "^Q quit ")
            self.assertEqual(t.row_text(2)[2], "\u2554")
            self.assertEqual(t.row_text(29).strip(), "")
        finally:
            t.close()

    def test_no_size_means_80_by_25(self):
        t = start(cols=0, rows=0, screen_size=(80, 25))
        try:
            t.wait_for_text("Size: 80x25")
        finally:
            t.close()


class LastCell(unittest.TestCase):
    def test_bottom_right_cell_is_drawn_without_scrolling(self):
        import pyte.modes
        t = start()
        try:
            t.settle()
            # The desktop's block fills the bottom-right cell (a dark grey
            # space); autowrap is off, so the top row is still the title.
            self.assertEqual(t.cell(79, 24).char, " ")
            self.assertEqual(t.cell(79, 24).attr >> 4, 0x08)
            self.assertIn("termtest", t.row_text(0))
            self.assertNotIn(pyte.modes.DECAWM, t.model.alternate.screen.mode)
        finally:
            t.close()


class Console(unittest.TestCase):
    def test_console_prompt_on_the_normal_screen_then_repaint(self):
        t = start()
        try:
            t.key("Ctrl+p")
            # The prompt's lines may come in writes of their own.
            t.wait_for(lambda: not t.on_alternate_screen and "Console prompt." in t.row_text(0, "normal")
                       and "Press a key..." in t.row_text(2, "normal"), message="console prompt")
            t.key("x")
            t.wait_for(lambda: t.on_alternate_screen and t.row_text(2)[2] == "\u2554",
                       message="repainted")
            self.assertIn("Count: 1", t.row_text(KEY_ROW))
        finally:
            t.close()


if __name__ == "__main__":
    unittest.main()
