"""Writing to the radio through the stand-in clone driver, in a real
terminal: a round trip, rounding 8.33 kHz channels down for a radio that
takes none, identity failures that let a write go ahead or stop it, and a
write the driver does not confirm."""
import unittest

from link_support import Editor, freq_bytes
from test_link_read import frequency, radio_with_channels, read_from_menu


def write_from_menu(ed, answer="y"):
    ed.t.key("Alt+C")
    ed.t.key("w")
    ed.wait_shown("Acwrite", 0)
    ed.t.key(answer)


def edit_channel(t, channel, typed):
    """Types a frequency on one of channels 1 to 10."""
    t.key("PgUp")
    for _ in range(channel - 1):
        t.key("Down")
    t.type(typed)
    t.key("Enter")


class Write(unittest.TestCase):
    def test_what_is_written_reads_back_the_same(self):
        ed = Editor(self, radio_setup=radio_with_channels)
        t = ed.t
        edit_channel(t, 3, "127.8")
        t.wait_for(lambda: frequency(t, 3) == "127.80000", message="channel 3 edited")
        write_from_menu(ed)
        ed.wait_shown("Acerr83", 0)
        ed.wait_message("Rclok")
        # Read back once, without identifying the radio again.
        self.assertEqual(ed.jobs(), ["JT", "JI", "JW", "JR"])
        self.assertEqual(ed.runs()[2][3], "/JW2078,0000,,,,0")
        self.assertEqual(ed.runs()[2][7:], ["/W"])
        written = ed.radio.memory()
        self.assertEqual(written[16:19], freq_bytes("127.8"), "channel 3 on the radio")
        ed.close_alert("Acerr83")

        # Another image in the editor, then the radio read back.
        edit_channel(t, 1, "119")
        t.wait_for(lambda: frequency(t, 1) == "119.00000", message="channel 1 edited")
        read_from_menu(ed)
        ed.wait_shown("Acread", 1)
        t.key("y")
        ed.wait_message("Rclok")
        t.wait_for(lambda: frequency(t, 1) == "121.50000", message="the radio read back")
        self.assertEqual(frequency(t, 3), "127.80000")
        self.assertEqual(ed.radio.memory(), written)

    def editor_with_an_833_channel(self):
        """An editor that read an 8.33 kHz radio and put channel 2 on 118.00833."""
        ed = Editor(self, radio_setup=lambda r: r.set_identity(spacing_833=1))
        t = ed.t
        # The first read tells the editor the radio takes 8.33 kHz channels.
        read_from_menu(ed)
        ed.wait_message("Rclok")
        edit_channel(t, 2, "118.00833")
        t.wait_for(lambda: frequency(t, 2) == "118.00833", message="an 8.33 kHz channel")
        return ed, t

    def test_833_channels_for_a_radio_without_them_are_rounded_down_on_yes(self):
        ed, t = self.editor_with_an_833_channel()
        # Now the radio takes none.
        ed.radio.set_identity(spacing_833=0)
        write_from_menu(ed)
        ed.wait_shown("AcwriteI", 0)
        self.assertEqual(ed.jobs(), ["JT", "JI", "JR", "JI"], "nothing written yet")
        t.key("y")
        ed.wait_message("Rclok")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JR", "JI", "JI", "JW", "JR"])
        self.assertEqual(ed.radio.memory()[8:11], bytes([0x35, 0x40, 0x00]), "118.000 MHz")
        ed.close_alert("Acerr83")
        t.wait_for(lambda: frequency(t, 2) == "118.00000", message="rounded on screen too")

    def test_833_question_answered_no_writes_nothing(self):
        ed, t = self.editor_with_an_833_channel()
        before = ed.radio.memory()
        ed.radio.set_identity(spacing_833=0)
        write_from_menu(ed)
        ed.wait_shown("AcwriteI", 0)
        t.key("n")
        t.wait_for(lambda: ed.text("AcwriteI", 0) not in t.text(), message="the question gone")
        t.settle()
        self.assertNotIn("JW", ed.jobs())
        self.assertEqual(ed.radio.memory(), before)
        self.assertEqual(frequency(t, 2), "118.00833")


class IdentityFailures(unittest.TestCase):
    def test_report_80_lets_the_write_go_ahead(self):
        ed = Editor(self, fail="JI:report=80", radio_setup=radio_with_channels)
        write_from_menu(ed)
        ed.wait_message("Rclok")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JW", "JR"])

    def test_report_81_stops_the_write_with_its_alert(self):
        ed = Editor(self, fail="JI:report=81", radio_setup=radio_with_channels)
        before = ed.radio.memory()
        write_from_menu(ed)
        ed.wait_shown("Acerr81", 0)
        self.assertEqual(ed.jobs(), ["JT", "JI"])
        self.assertEqual(ed.radio.memory(), before)
        # The timing value was dropped: the next transfer probes again.
        ed.close_alert("Acerr81")
        write_from_menu(ed)
        ed.wait_shown("Acerr81", 0)
        self.assertEqual(ed.jobs(), ["JT", "JI", "JT", "JI"])

    def test_a_write_the_driver_does_not_confirm_has_failed(self):
        ed = Editor(self, fail="JW:noconfirm", radio_setup=radio_with_channels)
        write_from_menu(ed)
        ed.wait_message("Rcwerr")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JW"])


if __name__ == "__main__":
    unittest.main()
