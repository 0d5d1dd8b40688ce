"""Editing the channel list in a real terminal: frequencies, names, flags,
Insert and Delete, copy and paste, and leaving with unsaved changes.
(The saved file's bytes are checked with the File menu's save.)"""
import unittest

from editor_support import BLANK, Editor, channel_text, frequency


class ChannelEdits(unittest.TestCase):
    def setUp(self):
        self.ed = Editor()
        self.addCleanup(self.ed.close)
        self.t = self.ed.start()

    def wait_channel(self, channel, text, message):
        t = self.t
        t.wait_for(lambda: text in channel_text(t, channel), message=message)

    def test_frequency_name_and_flag_of_a_new_channel(self):
        t = self.t
        t.key("Down")
        t.type("121.5")
        t.key("Enter")
        self.wait_channel(2, "121.50000", "121.5 stored on channel 2")
        t.key("Right")
        t.type("twr")
        t.key("Enter")
        self.wait_channel(2, "121.50000 TWR  ", "the name in upper case")
        t.key("Right")
        t.key("Space")
        self.wait_channel(2, "Inhibit", "the flag switched on")
        t.key("Space")
        t.wait_for(lambda: "Inhibit" not in channel_text(t, 2), message="and off again")

    def test_insert_and_delete_move_the_channels_and_ask_when_one_would_be_lost(self):
        t = self.t
        t.key("F8")
        t.wait_for_text("Channel copied")
        t.key("Down")              # closes the message and moves to channel 2
        t.key("F9")
        self.wait_channel(2, "121.50000", "pasted onto channel 2")
        t.key("Ins")               # channel 19 is blank: no question
        t.wait_for(lambda: BLANK in frequency(t, 2) and frequency(t, 3) == "121.50000",
                   message="channel 2 moved to 3")
        t.key("Up")
        t.key("Del")
        t.wait_for_text("Channel 1 cannot")
        t.key("Down")
        t.key("Down")
        t.key("Del")               # channel 3 is in use: asked first
        t.wait_for_text("Delete this channel?")
        t.key("y")
        t.wait_for(lambda: BLANK in frequency(t, 3), message="channel 3 deleted")

    def test_alt_f4_asks_only_with_unsaved_changes(self):
        t = self.t
        t.key("Space")             # channel 1: Space starts the entry field
        t.type("130")
        t.key("Enter")
        self.wait_channel(1, "130.00000", "changed")
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("n")
        t.wait_for(lambda: "Quit anyway?" not in t.text(), message="answered no")
        self.assertTrue(t.running())
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("y")
        self.assertEqual(t.wait_exit(timeout=20), 0)
        self.assertFalse(t.on_alternate_screen)


if __name__ == "__main__":
    unittest.main()
