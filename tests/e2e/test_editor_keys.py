"""The keys users rely on, in both keyboard modes of the terminal layer:
Alt alone (F10 where it cannot be told) and Alt+letter for the menus, Esc
stepping back, Shift+PgDn between the screens, a band edge refused."""
import unittest

from editor_support import Editor, alt_alone, channel_text

MODE_TABLE = " Band 1 upper"


class Keys:
    personality = None

    def setUp(self):
        self.ed = Editor(personality=self.personality, edges_settable=True)
        self.addCleanup(self.ed.close)
        self.t = self.ed.start()

    def file_menu_shown(self):
        return "\u2551 Load" in self.t.row_text(2)

    def key_help(self):
        return "".join(self.t.row_text(y)[38:] for y in (1, 2, 3))

    def test_alt_opens_and_closes_the_menu_bar(self):
        t = self.t
        alt_alone(t)
        t.wait_for(lambda: "Arrows Move" in self.key_help(), message="the menu bar's key help")
        t.key("Enter")
        t.wait_for(self.file_menu_shown, message="the File menu")
        t.key("Esc")
        t.wait_for(lambda: not self.file_menu_shown(), message="back on the menu bar")
        alt_alone(t)
        t.wait_for(lambda: "F8 Copy" in self.key_help(), message="back on the channel list")

    def test_alt_letter_opens_a_menu_in_one_stroke_and_esc_steps_back(self):
        t = self.t
        t.key("Alt+F")
        t.wait_for(self.file_menu_shown, message="the File menu")
        t.key("Esc")
        t.wait_for(lambda: not self.file_menu_shown(), message="the menu bar")
        t.key("Esc")
        t.wait_for(lambda: "F8 Copy" in self.key_help(), message="the channel list")
        t.key("Alt+V")
        t.wait_for(lambda: "Mode table" in t.row_text(3), message="the screen menu")
        t.key("m")
        t.wait_for_text(MODE_TABLE)

    def test_shift_page_down_switches_screens(self):
        t = self.t
        t.key("Shift+PgDn")
        t.wait_for_text(MODE_TABLE)
        self.assertNotIn("121.50000", t.text())
        t.key("Shift+PgDn")
        t.wait_for(lambda: "121.50000" in channel_text(t, 1) and MODE_TABLE not in t.text(),
                   message="the channel list again")

    def test_band_edge_too_close_to_the_other_is_refused(self):
        t = self.t
        t.key("Shift+PgDn")
        t.wait_for_text(MODE_TABLE)
        row = next(y for y in range(25) if MODE_TABLE in t.row_text(y))
        t.wait_for(lambda: "136.97500" in t.row_text(row), message="the upper edge")
        for _ in range(7):
            t.key("Down")
        t.type("118")
        t.key("Enter")
        t.wait_for_text("A band must be at least 25 kHz wide")
        self.assertIn("136.97500", t.row_text(row))
        t.key("Up")                  # closes the message, then the lower edge
        t.type("136.95")
        t.key("Enter")
        t.wait_for(lambda: "136.95000" in t.row_text(row - 1), message="25 kHz is enough")


class DerivedModifiers(Keys, unittest.TestCase):
    personality = "xterm"


class KittyProtocol(Keys, unittest.TestCase):
    personality = "kitty"


if __name__ == "__main__":
    unittest.main()
