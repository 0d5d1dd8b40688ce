"""Screens and menus leave nothing behind: a screen chosen in the View menu
shows whole and goes whole, Esc from either pane of it returns to the menu,
the exit question answered No leaves the screen current, and no stale
colour stays on the column headings. In both keyboard modes."""
import unittest

from editor_support import StartedEditor, channel_row, channel_text

MODE_TABLE = " Band 1 upper"
VIEW_MENU = "\u2551 Channel list"


class Leftovers(StartedEditor):
    def view_menu_shown(self):
        return any(VIEW_MENU in self.t.row_text(y) for y in (2, 3))

    def choose_in_view_menu(self, letter):
        t = self.t
        t.key("Alt+V")
        t.wait_for(self.view_menu_shown, message="the View menu")
        t.key(letter)

    def on_channel_list(self):
        return "F8 Copy" in self.key_help()

    def test_esc_from_the_right_pane_of_a_chosen_screen_returns_to_the_view_menu(self):
        t = self.t
        self.choose_in_view_menu("c")
        t.wait_for(self.on_channel_list, message="the channel list chosen")
        for _ in range(4):
            t.key("Right")          # off the last cell into the right pane
        t.type("5")
        t.wait_for(lambda: t.cursor()[2] and t.cursor()[1] == channel_row(11),
                   message="the entry field on channel 11")
        t.key("Esc")
        t.wait_for(lambda: not t.cursor()[2], message="the entry cancelled")
        t.settle()
        t.key("Esc")
        t.wait_for(lambda: "Enter Choose" in self.key_help(), message="a menu current")
        # The View menu is current: its shortcut chooses the mode table.
        t.key("m")
        t.wait_for_text(MODE_TABLE)
        t.key("Esc")
        t.wait_for(lambda: MODE_TABLE not in t.text(), message="back in the View menu")
        t.key("Esc")
        t.key("Esc")
        t.wait_for(self.on_channel_list, message="back on the channel list")
        t.settle()
        self.assertFalse(self.view_menu_shown(), "the View menu closed")

    def test_a_screen_switch_from_a_chosen_screen_closes_the_view_menu(self):
        t = self.t
        self.choose_in_view_menu("c")
        t.wait_for(self.on_channel_list, message="the channel list chosen")
        t.key("Shift+PgDn")
        t.wait_for_text(MODE_TABLE)
        t.settle()
        self.assertFalse(self.view_menu_shown(), "no menu left over the mode table")

    def test_a_screen_chosen_over_the_mode_table_shows_whole_and_goes_whole(self):
        t = self.t
        t.key("Shift+PgDn")
        t.wait_for_text(MODE_TABLE)
        t.settle()
        self.choose_in_view_menu("c")
        t.wait_for(self.on_channel_list, message="the channel list chosen")
        t.wait_for(lambda: channel_text(t, 19)[:3] == " 19" and "121.50000" in channel_text(t, 1),
                   message="both panes")
        t.settle()
        for channel in (11, 15, 19):
            self.assertEqual(channel_text(t, channel)[:3].strip(), str(channel))
            self.assertEqual(channel_text(t, channel)[4:13], "\u2591" * 9, "channel %d" % channel)
        self.assertEqual(t.row_text(channel_row(20))[41:44], " --")
        t.key("Esc")
        t.wait_for(lambda: "Enter Choose" in self.key_help(), message="back in the View menu")
        t.settle()
        for y in range(channel_row(11), channel_row(20) + 1):
            self.assertNotIn("\u2591", t.row_text(y)[56:], "row %d: nothing of the right pane" % y)
        t.key("Esc")
        t.key("Esc")
        t.wait_for(lambda: "Space Switch a setting" in self.key_help(), message="the mode table")

    def test_exit_question_answered_no_leaves_the_screen_current(self):
        t = self.t
        t.key("Down")
        t.type("130")
        t.key("Enter")
        t.wait_for(lambda: "130.00000" in channel_text(t, 2), message="channel 2 changed")
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("n")
        t.wait_for(lambda: "Quit anyway?" not in t.text(), message="answered")
        t.wait_for(self.on_channel_list, message="the channel list current")
        t.key("Down")
        t.type("1")
        t.wait_for(lambda: t.cursor()[2] and t.cursor()[1] == channel_row(3),
                   message="Down moved to channel 3")
        self.assertNotIn("\u2551 Load", t.row_text(2), "no File menu")

    def test_column_headings_at_start_up_are_in_the_panes_colours(self):
        t = self.t
        heading_row = 5
        left = [t.cell(x, heading_row).attr for x in range(7, 37)]
        right = [t.cell(x, heading_row).attr for x in range(44, 74)]
        self.assertEqual(left, right, "both panes' headings alike")
        self.assertEqual(set(left), {t.cell(3, heading_row).attr}, "as the CH heading beside them")


class DerivedModifiers(Leftovers, unittest.TestCase):
    personality = "xterm"


class KittyProtocol(Leftovers, unittest.TestCase):
    personality = "kitty"


if __name__ == "__main__":
    unittest.main()
