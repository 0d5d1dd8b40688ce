"""Keys in terminals that carry modifiers per key, and the keys that stand
in where a terminal takes one for itself: a shifted arrow is one move,
Ctrl+PgDn/PgUp switch screens as Shift+PgDn/PgUp do, Alt+X ends the
program as Alt+F4 does, and the key help names Esc beside Alt."""
import time
import unittest

from editor_support import StartedEditor, channel_row, channel_text

MODE_TABLE = " Band 1 upper"


def bar_rows(t):
    """The channel rows of the left pane whose frequency cell shows the bar."""
    return [c for c in range(1, 11) if t.cell(7, channel_row(c)).attr & 0xF0 == 0x70]


class Keys(StartedEditor):
    def test_ctrl_page_keys_switch_screens(self):
        t = self.t
        t.key("Right")    # the name cell: the pane's own key help, not the frequency's
        t.wait_for(lambda: "Ctrl+PgDn Next screen" in self.key_help(),
                   message="Ctrl+PgDn in the key help")
        t.key("Ctrl+PgDn")
        t.wait_for_text(MODE_TABLE)
        t.key("Ctrl+PgUp")
        t.wait_for(lambda: "121.50000" in channel_text(t, 1) and MODE_TABLE not in t.text(),
                   message="the channel list again")

    def test_alt_x_ends_the_program_asking_first_when_changed(self):
        t = self.t
        t.key("Down")
        t.type("130")
        t.key("Enter")
        t.wait_for(lambda: "130.00000" in channel_text(t, 2), message="channel 2 in use")
        t.key("Alt+X")
        t.wait_for_text("Quit anyway?")
        t.key("n")
        t.wait_for(lambda: "Quit anyway?" not in t.text(), message="the question gone")
        t.key("Alt+X")
        t.wait_for_text("Quit anyway?")
        t.key("y")
        self.assertEqual(t.wait_exit(timeout=20), 0)

    def test_key_help_names_esc_beside_alt(self):
        t = self.t
        t.wait_for(lambda: "Alt/Esc Menu" in self.key_help(), message="Esc named beside Alt")
        t.key("Esc")
        t.wait_for(lambda: "Left, Right" in self.key_help(), message="Esc opened the menu bar")


class DerivedModifiers(Keys, unittest.TestCase):
    personality = "xterm"

    def test_each_shifted_arrow_is_one_move(self):
        t = self.t
        self.assertEqual(bar_rows(t), [1])
        for key, expected in (("Shift+Down", 2), ("Shift+Down", 3), ("Shift+Down", 4),
                              ("Shift+Up", 3)):
            time.sleep(0.12)      # a clock tick or two between presses, as a person types
            t.key(key)
            t.wait_for(lambda: bar_rows(t) != [expected - (1 if "Down" in key else -1)],
                       message="the move of " + key)
            t.settle(quiet=0.3)
            self.assertEqual(bar_rows(t), [expected], key)


class KittyProtocol(Keys, unittest.TestCase):
    personality = "kitty"


if __name__ == "__main__":
    unittest.main()
