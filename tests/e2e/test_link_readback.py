"""The read-back check after a radio write, with the stand-in driver: a
radio that stores something else is listed in a text box and the write
is said to need checking, the image on screen staying what was written;
a read-back that fails says so too; Setup turns the check off."""
import os
import unittest

from link_support import Editor
from test_link_read import frequency, radio_with_channels
from test_link_write import edit_channel, write_from_menu

# Channel 3 is typed as 127.80000 MHz (bytes 38 34 00 at 10..12); the
# faulty radio keeps 38 35 00 there, 127.83333 MHz.
STORES_OTHERWISE = "JW:store=11:35"


class ReadBack(unittest.TestCase):
    def editor_with_channel_3_edited(self, **kwargs):
        ed = Editor(self, radio_setup=radio_with_channels, **kwargs)
        edit_channel(ed.t, 3, "127.8")
        ed.t.wait_for(lambda: frequency(ed.t, 3) == "127.80000", message="channel 3 edited")
        return ed, ed.t

    def test_a_radio_that_stores_something_else_is_listed_and_the_image_stays(self):
        ed, t = self.editor_with_channel_3_edited(fail=STORES_OTHERWISE)
        write_from_menu(ed)
        ed.wait_shown("Erbdiff", 0)
        ed.wait_message("Rrbdiff")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JW", "JR"])
        rows = [r for r in t.text().split("\n") if "127.83333" in r]
        self.assertEqual(len(rows), 1, t.text())
        self.assertRegex(rows[0], r"\b3\s+\S.*127\.80000\s+127\.83333")
        self.assertIn(ed.text("Sdiff", 2).split("@")[2], t.text(), "the Written column")
        self.assertNotIn(ed.text("Acerr83", 0), t.text(), "no word that the radio took it")
        self.assertEqual(ed.radio.memory()[0x10:0x13], bytes([0x38, 0x35, 0x00]))
        ed.close_alert("Erbdiff")
        self.assertEqual(frequency(t, 3), "127.80000", "the image is what was written")

    def test_a_read_back_that_fails_says_the_write_needs_checking(self):
        ed, t = self.editor_with_channel_3_edited(fail="JR:report=82")
        write_from_menu(ed)
        ed.wait_shown("Acerr82", 0)
        ed.wait_message("Rrbfail")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JW", "JR"])
        self.assertEqual(ed.radio.memory()[0x10:0x13], bytes([0x38, 0x34, 0x00]), "written")

    def test_setup_turns_the_check_off_and_the_next_start_keeps_it_off(self):
        ed, t = self.editor_with_channel_3_edited(fail=STORES_OTHERWISE)
        t.key("Alt+S")
        t.wait_for_text("Read-back check")
        t.key("R")
        t.wait_for(lambda: "Off" in t.text() and "On " in t.text(), message="the on/off list")
        t.key("Up")
        t.key("Enter")
        t.wait_for(lambda: "On " not in t.text(), message="the list closed")
        t.key("Esc")
        t.key("Esc")
        t.wait_for_text("Alt/Esc Menu")
        t.settle()
        write_from_menu(ed)
        ed.wait_shown("Acerr83", 0)
        ed.wait_message("Rclok")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JW"], "not read back")
        ed.close_alert("Acerr83")
        t.key("Alt+F4")
        ed.wait_shown("Aexit", 1)
        t.key("y")
        self.assertEqual(t.wait_exit(timeout=20), 0)
        with open(os.path.join(ed.prog, "KP5730.OPT")) as f:
            self.assertIn("readback_check=0", f.read().split())


if __name__ == "__main__":
    unittest.main()
