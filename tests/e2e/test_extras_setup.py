"""The Setup menu in a real terminal: the colour scheme recolours the screen
at once, the serial port list chooses with one key, and both choices are in
KP5730.ENV after the editor ends (colour scheme byte 8, port byte 6)."""
import unittest

import kp_terminal

from extras_support import editor_folder, quit_editor, settings_bytes, start_editor

SCHEMES = ("Classic blue", "Dark", "Light", "Monochrome")
PORTS = ("COM1", "COM2")
# A cell of the channel list that no menu or list covers.
PANE_CELL = (8, 12)


def row_of(t, text):
    for y in range(t.rows):
        if text in t.row_text(y):
            return y, t.row_text(y).index(text)
    return None


def highlighted(t, texts):
    """The one of `texts` under the cursor bar: drawn in another attribute
    than the list's frame beside it."""
    found = []
    for text in texts:
        where = row_of(t, text)
        if where is None:
            return None
        y, x = where
        frame = t.row_text(y).rfind("\u2551", 0, x)
        if frame < 0:
            return None
        if t.cell(x, y).attr != t.cell(frame, y).attr:
            found.append(text)
    return found[0] if len(found) == 1 else None


class Setup(unittest.TestCase):
    def open_menu(self, t):
        t.key("Alt+S")
        t.wait_for_text("Serial port")
        t.settle()

    def open_list(self, t, key, texts, current):
        t.key(key)
        t.wait_for(lambda: highlighted(t, texts) == current,
                   message="the list with the cursor on " + current)

    def close_list(self, t, last_text):
        t.wait_for(lambda: last_text not in t.text(), message="the list closed")
        t.settle()

    def test_colour_scheme_recolours_at_once_and_is_kept(self):
        prog = editor_folder(self)
        t = start_editor(self, prog)
        self.open_menu(t)
        # Compared while the Setup menu is open: the table behind it is dimmed.
        before = t.cell(*PANE_CELL).attr
        self.open_list(t, "C", SCHEMES, SCHEMES[0])
        t.key("Down")
        t.key("Enter")
        self.close_list(t, SCHEMES[-1])
        t.wait_for(lambda: t.cell(*PANE_CELL).attr != before, message="the channel list recoloured")
        recoloured = t.cell(*PANE_CELL).attr
        quit_editor(self, t)
        self.assertEqual(settings_bytes(prog)[8:10], b"\x01\x00")

        # The next run starts with it; Esc leaves the list without a change.
        t = start_editor(self, prog)
        self.open_menu(t)
        self.assertEqual(t.cell(*PANE_CELL).attr, recoloured)
        self.open_list(t, "C", SCHEMES, SCHEMES[1])
        t.key("Esc")
        self.close_list(t, SCHEMES[-1])
        self.assertEqual(t.cell(*PANE_CELL).attr, recoloured)
        quit_editor(self, t)
        self.assertEqual(settings_bytes(prog)[8:10], b"\x01\x00")

    def test_port_digits_choose_without_enter(self):
        prog = editor_folder(self)
        t = start_editor(self, prog)
        self.open_menu(t)
        self.open_list(t, "P", PORTS, "COM1")
        t.key("2")
        self.close_list(t, "COM2")
        quit_editor(self, t)
        self.assertEqual(settings_bytes(prog)[6:8], b"\x01\x00")

        # With Alt held down all the way (a terminal that reports releases):
        # Alt+S, Alt+P, Alt+1.
        t = start_editor(self, prog, personality="kitty")
        t.wait_for(lambda: t.model.kitty_flags & 2, message="kitty key events")
        alt = kp_terminal._KITTY_MOD_KEYS["Alt"]
        t.send("\x1b[%d;3u" % alt)

        def with_alt(ch):
            t.send("\x1b[%d;3u\x1b[%d;3:3u" % (ord(ch), ord(ch)))

        with_alt("s")
        t.wait_for_text("Serial port")
        with_alt("p")
        t.wait_for(lambda: highlighted(t, PORTS) == "COM2", message="the list on COM2")
        with_alt("1")
        self.close_list(t, "COM2")
        t.send("\x1b[%d;1:3u" % alt)
        quit_editor(self, t)
        self.assertEqual(settings_bytes(prog)[6:8], b"\x00\x00")


if __name__ == "__main__":
    unittest.main()
