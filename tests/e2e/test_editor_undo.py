"""Undo and redo in a real terminal: Ctrl+Z (or Alt+Backspace) takes back
each kind of change on both screens, Ctrl+Y makes it again, the cursor
comes back to the changed cell, undoing back to the saved image leaves
nothing to ask at the end, a new change ends what could be redone, and
hundreds of steps go back one by one. Loading a file and reading the
radio start afresh; a CSV import and the rounding of a write are steps of
their own."""
import unittest

from editor_support import BLANK, Editor, channel_text, enter_channel_2, frequency
from files_support import file_menu
import link_support
from test_link_read import read_from_menu
from test_link_write import write_from_menu

MODE_TABLE = " Band 1 upper"
MESSAGE_ROW = 24


def message(t):
    return t.row_text(MESSAGE_ROW)


def wait_message(t, text):
    t.wait_for(lambda: text in message(t), message="the message %r" % text)


def mode_row(t, label):
    """The value shown on the mode table's row with that label."""
    for y in range(t.rows):
        row = t.row_text(y)
        if label in row:
            return row[row.index(label) + len(label):].strip(" \u2502\u2551")
    return None


class UndoRedo(unittest.TestCase):
    personality = "xterm"

    def setUp(self):
        self.ed = Editor(personality=self.personality)
        self.addCleanup(self.ed.close)
        self.t = self.ed.start()

    def undo(self, expected):
        self.t.key("Ctrl+z")
        wait_message(self.t, " Undo: " + expected)

    def redo(self, expected):
        self.t.key("Ctrl+y")
        wait_message(self.t, " Redo: " + expected)

    def test_each_kind_of_change_on_the_channel_list_undoes_and_redoes_as_one_step(self):
        t = self.t
        enter_channel_2(t, "121.5", "121.50000", "channel 2 in use")
        t.key("Right")
        t.type("twr")
        t.key("Enter")
        t.wait_for(lambda: "TWR" in channel_text(t, 2), message="the name")
        t.key("Right")
        t.key("Space")
        t.wait_for(lambda: "Inhibit" in channel_text(t, 2), message="the flag")
        t.key("Right")
        t.key("Enter")                     # the list of both values
        t.key("Down")
        t.key("Enter")
        t.wait_for(lambda: "Skip" in channel_text(t, 2), message="the flag chosen")
        t.key("F8")
        t.key("Down")
        t.key("F9")
        t.wait_for(lambda: frequency(t, 3) == "121.50000", message="pasted onto channel 3")
        t.key("Ins")
        t.wait_for(lambda: BLANK in frequency(t, 3) and frequency(t, 4) == "121.50000",
                   message="inserted at channel 3")
        t.key("Del")
        t.wait_for(lambda: frequency(t, 3) == "121.50000", message="and deleted again")
        t.key("Left")
        t.key("Left")
        t.key("Left")
        t.key("Space")                     # channel 3 in use: asked first
        t.wait_for_text("blank")
        t.key("y")
        t.wait_for(lambda: BLANK in frequency(t, 3), message="channel 3 made blank")

        self.undo("channel 3")
        t.wait_for(lambda: frequency(t, 3) == "121.50000", message="blank undone")
        self.undo("channels 3 to 4")
        t.wait_for(lambda: BLANK in frequency(t, 3), message="delete undone")
        self.undo("channels 3 to 4")
        t.wait_for(lambda: frequency(t, 3) == "121.50000" and BLANK in frequency(t, 4),
                   message="insert undone")
        self.undo("channel 3")
        t.wait_for(lambda: BLANK in frequency(t, 3), message="paste undone")
        self.undo("channel 2 skip flag")
        self.assertIn("Inhibit", channel_text(t, 2))
        t.wait_for(lambda: "Skip" not in channel_text(t, 2), message="choice undone")
        self.undo("channel 2 inhibit flag")
        t.wait_for(lambda: "Inhibit" not in channel_text(t, 2), message="flag undone")
        self.undo("channel 2 name")
        t.wait_for(lambda: "TWR" not in channel_text(t, 2), message="name undone")
        self.undo("channel 2")
        t.wait_for(lambda: BLANK in frequency(t, 2), message="the new channel undone")
        t.key("Ctrl+z")
        wait_message(t, " Nothing to undo.")

        self.redo("channel 2")
        self.redo("channel 2 name")
        t.wait_for(lambda: "121.50000 TWR" in channel_text(t, 2), message="redone")
        # The cursor is on the name just redone: typing there renames it.
        t.type("gnd")
        t.key("Enter")
        t.wait_for(lambda: "121.50000 GND" in channel_text(t, 2), message="the cursor on the name")
        t.key("Ctrl+y")
        wait_message(t, " Nothing to redo.")

    def test_changes_on_the_mode_table_are_found_from_the_channel_list(self):
        t = self.t
        t.key("Shift+PgDn")
        t.wait_for_text(MODE_TABLE)
        t.type("HELLO")                    # the comment: typing starts it
        t.key("Enter")
        t.wait_for(lambda: mode_row(t, "Comment") == "HELLO", message="the comment")
        t.key("Down")
        t.key("Down")
        before = mode_row(t, "Setting A0h")
        t.key("Space")
        t.wait_for(lambda: mode_row(t, "Setting A0h") != before, message="the setting")
        t.key("Shift+PgDn")
        t.wait_for(lambda: MODE_TABLE not in t.text(), message="the channel list")

        self.undo("Setting A0h")
        t.wait_for_text(MODE_TABLE)         # back on the mode table, the row restored
        t.wait_for(lambda: mode_row(t, "Setting A0h") == before, message="setting undone")
        t.key("Shift+PgUp")
        t.wait_for(lambda: MODE_TABLE not in t.text(), message="the channel list again")
        self.undo("Comment")
        t.wait_for_text(MODE_TABLE)
        t.wait_for(lambda: mode_row(t, "Comment") == "", message="comment undone")
        # Alt+Backspace undoes too, here as a redo's undo.
        self.redo("Comment")
        t.key("Alt+Backspace")
        wait_message(t, " Undo: Comment")
        t.wait_for(lambda: mode_row(t, "Comment") == "", message="undone by Alt+Backspace")
        # The cursor is on the comment: typing there writes it.
        t.type("BYE")
        t.key("Enter")
        t.wait_for(lambda: mode_row(t, "Comment") == "BYE", message="the cursor on the comment")

    def test_undone_to_the_saved_image_the_program_ends_without_asking(self):
        t = self.t
        enter_channel_2(t, "130", "130.00000", "changed")
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("n")
        t.wait_for(lambda: "Quit anyway?" not in t.text(), message="answered no")
        self.undo("channel 2")
        t.key("Alt+F4")
        self.assertEqual(t.wait_exit(timeout=20), 0)

    def test_a_new_change_ends_what_could_be_redone(self):
        t = self.t
        enter_channel_2(t, "130", "130.00000", "channel 2 in use")
        t.type("131")
        t.key("Enter")
        t.wait_for(lambda: frequency(t, 2) == "131.00000", message="changed again")
        self.undo("channel 2 frequency")
        t.wait_for(lambda: frequency(t, 2) == "130.00000", message="undone")
        t.type("132")
        t.key("Enter")
        t.wait_for(lambda: frequency(t, 2) == "132.00000", message="a new change")
        t.key("Ctrl+y")
        wait_message(t, " Nothing to redo.")
        self.assertEqual(frequency(t, 2), "132.00000")
        self.undo("channel 2 frequency")
        t.wait_for(lambda: frequency(t, 2) == "130.00000", message="back past the new change")

    def test_hundreds_of_steps_go_back_one_by_one(self):
        t = self.t
        t.key("Right")
        t.key("Right")                      # the inhibit flag of channel 1
        steps = 211
        t.send(b" " * steps)
        t.wait_for(lambda: "Inhibit" in channel_text(t, 1), message="switched an odd number of times")
        t.settle(quiet=0.5)
        t.send(b"\x1a" * (steps - 1))
        t.key("Ctrl+z")
        wait_message(t, " Undo: channel 1 inhibit flag")
        t.settle(quiet=0.5)
        self.assertNotIn("Inhibit", channel_text(t, 1))
        t.key("Ctrl+z")
        wait_message(t, " Nothing to undo.")
        t.send(b"\x19" * steps)
        t.settle(quiet=0.5)
        self.assertIn("Inhibit", channel_text(t, 1))
        t.key("Ctrl+y")
        wait_message(t, " Nothing to redo.")


class UndoRedoKitty(UndoRedo):
    """The same keys as the kitty keyboard protocol reports them."""
    personality = "kitty"

    # Only the tests whose keys differ between the protocols.
    test_each_kind_of_change_on_the_channel_list_undoes_and_redoes_as_one_step = None
    test_undone_to_the_saved_image_the_program_ends_without_asking = None
    test_hundreds_of_steps_go_back_one_by_one = None


class WholeImageChanges(unittest.TestCase):
    """Loading a file and reading the radio start afresh; a CSV import and
    the rounding of a write can be undone."""

    def test_a_load_starts_afresh(self):
        ed = link_support.Editor(self, data_files={"A.ICF": None})
        t = ed.t
        enter_channel_2(t, "130", "130.00000", "changed")
        file_menu(t, "L", "Load")
        t.type("a")
        t.key("Enter")
        t.wait_for_text("Load the file anyway?")
        t.key("y")
        wait_message(t, "Loading completed")
        t.wait_for(lambda: BLANK in frequency(t, 2), message="A.ICF loaded")
        t.key("Ctrl+z")
        wait_message(t, " Nothing to undo.")

    def test_a_csv_import_undoes_as_one_step(self):
        ed = link_support.Editor(self, data_files={
            "LIST.CSV": b"Location,Name,Frequency\r\n3,APP,119.525\r\n5,TWR,118.1\r\n"})
        t = ed.t
        file_menu(t, "I", "Import CSV", shown=" Import CSV ")
        t.type("list")
        t.key("Enter")
        wait_message(t, "Channel list imported: LIST.CSV")
        t.wait_for(lambda: "TWR" in channel_text(t, 5) and "APP" in channel_text(t, 3),
                   message="the imported channels")
        t.key("Ctrl+z")
        wait_message(t, " Undo: channels 3 to 5")
        t.wait_for(lambda: BLANK in frequency(t, 3) and BLANK in frequency(t, 5),
                   message="the import undone")
        t.key("Ctrl+y")
        wait_message(t, " Redo: channels 3 to 5")
        t.wait_for(lambda: "TWR" in channel_text(t, 5), message="and redone")

    def test_a_radio_read_starts_afresh_and_a_rounded_write_undoes(self):
        ed = link_support.Editor(self, radio_setup=lambda r: r.set_identity(spacing_833=1))
        t = ed.t
        enter_channel_2(t, "130", "130.00000", "changed")
        read_from_menu(ed)
        ed.wait_shown("Acread", 1)
        t.key("y")
        ed.wait_message("Rclok")
        t.key("Ctrl+z")
        wait_message(t, " Nothing to undo.")

        t.key("PgUp")
        enter_channel_2(t, "118.00833", "118.00833", "an 8.33 kHz channel")
        ed.radio.set_identity(spacing_833=0)
        write_from_menu(ed)
        ed.wait_shown("AcwriteI", 0)
        t.key("y")
        ed.wait_message("Rclok")
        ed.close_alert("Acerr83")
        t.wait_for(lambda: frequency(t, 2) == "118.00000", message="rounded down")
        t.key("Ctrl+z")
        wait_message(t, " Undo: channel 2 frequency")
        # Back off the raster of the radio, as the editor now knows it.
        t.wait_for(lambda: frequency(t, 2).startswith("118.008"), message="the rounding undone")
        t.key("Ctrl+z")
        wait_message(t, " Undo: channel 2")
        t.wait_for(lambda: not frequency(t, 2).startswith("118.008"), message="the typed channel undone")


if __name__ == "__main__":
    unittest.main()
