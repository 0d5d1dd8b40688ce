"""Reading the radio through the stand-in clone driver, in a real terminal:
the driver's command lines, the channels read, the question while the
image has unsaved changes, failures, the port, and option C."""
import unittest

from editor_support import OPENING_TEXT, enter_channel_2, frequency
from link_support import Editor, freq_bytes

PROBE = ["KP5730CL", "KP5730.ICT", "/S", "/JT"]


def transfer(port, job):
    return ["KP5730CL", "KP5730.ICT", "/P%d,9600" % port, job, "/T1000", "/S", "/B10"]


def radio_with_channels(radio, port=1, comment="TOWER ONE       "):
    """Channel 2 on 118.10000 and channel 12 on 132.55000 MHz, both in use."""
    memory = bytearray(radio.initial_memory())
    for channel, mhz in ((2, "118.1"), (12, "132.55")):
        memory[(channel - 1) * 8:(channel - 1) * 8 + 3] = freq_bytes(mhz)
        memory[0xB0 + channel - 1] &= 0x7F
    radio.set_memory(bytes(memory), port, comment)


def read_from_menu(ed):
    ed.t.key("Alt+C")
    ed.t.key("r")


class Read(unittest.TestCase):
    def test_first_read_probes_identifies_and_reads_and_the_image_counts_as_changed(self):
        ed = Editor(self, radio_setup=radio_with_channels)
        t = ed.t
        read_from_menu(ed)
        ed.wait_message("Rclok")
        self.assertEqual(ed.runs(), [PROBE, transfer(1, "/JI2078,0000"),
                                     transfer(1, "/JR2078,0001,,,,0")])
        t.wait_for(lambda: frequency(t, 2) == "118.10000", message="channel 2 read")
        self.assertEqual(frequency(t, 12), "132.55000")
        # The image read is in no file: leaving asks first.
        t.key("Esc")
        t.key("Alt+F4")
        ed.wait_shown("Aexit", 1)
        t.key("y")
        self.assertEqual(t.wait_exit(timeout=20), 0)

    def test_reading_over_unsaved_changes_asks_first(self):
        ed = Editor(self, radio_setup=radio_with_channels)
        t = ed.t
        enter_channel_2(t, "130", "130.00000", "channel 2 edited")
        read_from_menu(ed)
        ed.wait_shown("Acread", 1)
        t.key("n")
        t.wait_for(lambda: ed.text("Acread", 1) not in t.text(), message="the question gone")
        t.settle()
        self.assertEqual(ed.runs(), [])
        self.assertEqual(frequency(t, 2), "130.00000")
        read_from_menu(ed)
        ed.wait_shown("Acread", 1)
        t.key("y")
        ed.wait_message("Rclok")
        t.wait_for(lambda: frequency(t, 2) == "118.10000", message="channel 2 read")

    def test_a_radio_of_another_revision_is_not_read(self):
        ed = Editor(self, radio_setup=lambda r: (radio_with_channels(r),
                                                 r.set_identity(revision="0002")))
        read_from_menu(ed)
        ed.wait_message("Runmodel")
        self.assertEqual(ed.jobs(), ["JT", "JI"])
        self.assertEqual(frequency(ed.t, 2)[0], "\u2591", "channel 2 still blank")

    def test_a_failed_read_leaves_the_image_as_it_was(self):
        for fail, message, alert in (("JR:exit=3", "Rcrerr", None),
                                     ("JR:missing=20-2F", "Rsmap", None),
                                     ("JR:report=81", "Rcerr81", "Acerr81")):
            with self.subTest(fail=fail):
                ed = Editor(self, fail=fail, radio_setup=radio_with_channels)
                t = ed.t
                before = [frequency(t, c) for c in range(1, 20)]
                read_from_menu(ed)
                ed.wait_message(message)
                self.assertEqual(ed.jobs(), ["JT", "JI", "JR"])
                if alert:
                    ed.close_alert(alert)
                self.assertEqual([frequency(t, c) for c in range(1, 20)], before)
                t.close()

    def test_com2_goes_to_the_driver_as_the_port_digit(self):
        # Chosen in the Setup menu, in the settings file, or by /P2 over a settings file.
        for how, port_choice, args in (("menu", None, []), ("file", 1, []), ("option", 0, ["/P2"])):
            with self.subTest(how):
                ed = Editor(self, args=args, port_choice=port_choice,
                            radio_setup=lambda r: radio_with_channels(r, port=2))
                t = ed.t
                if how == "menu":
                    t.key("Alt+S")
                    t.wait_for_text("Serial port")
                    t.key("p")
                    t.wait_for_text("COM2")
                    t.key("2")
                    t.wait_for(lambda: "COM2" not in t.text(), message="the port list closed")
                    t.key("Esc")
                    t.wait_for(lambda: "Serial port" not in t.text(), message="the menu closed")
                read_from_menu(ed)
                ed.wait_message("Rclok")
                self.assertEqual([argv[2] for argv in ed.runs()[1:]], ["/P2,9600", "/P2,9600"])
                t.wait_for(lambda: frequency(t, 12) == "132.55000", message="COM2's radio read")
                t.close()


class AutomaticRead(unittest.TestCase):
    def test_option_c_reads_the_radio_once_the_opening_box_has_closed(self):
        # An opening box that stays 9 seconds unless a key closes it.
        ed = Editor(self, args=["/C"], radio_setup=radio_with_channels, wait_ready=False,
                    resources={"opn": b"V90V\r\n"})
        t = ed.t
        t.wait_for_text(OPENING_TEXT, timeout=20)
        t.wait_for(lambda: ed.jobs() == ["JT"], message="the timing probe")
        # The probe has the terminal while it runs; the box comes back after it.
        t.wait_for_text(OPENING_TEXT, timeout=20)
        t.settle()
        self.assertEqual(ed.jobs(), ["JT"], "no read while the opening box is up")
        t.key("Down")
        t.wait_for(lambda: frequency(t, 2) == "118.10000", timeout=30, message="the radio read")
        self.assertEqual(ed.jobs(), ["JT", "JI", "JR"])
        ed.wait_message("Rclok")

    def test_a_failed_probe_cancels_the_automatic_read(self):
        ed = Editor(self, args=["/C"], fail="JT:probe=busy", radio_setup=radio_with_channels,
                    wait_ready=False)
        ed.wait_ready()
        ed.t.settle(quiet=0.5)
        self.assertEqual(ed.jobs(), ["JT"])
        self.assertEqual(frequency(ed.t, 2)[0], "\u2591", "channel 2 still blank")

    def test_a_data_file_on_the_command_line_cancels_the_automatic_read(self):
        ed = Editor(self, args=["/C", "MINE"], radio_setup=radio_with_channels, wait_ready=False,
                    data_files={"MINE.ICF": None})
        ed.wait_ready()
        ed.t.settle(quiet=0.5)
        self.assertEqual(ed.runs(), [])


if __name__ == "__main__":
    unittest.main()
