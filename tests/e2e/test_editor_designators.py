"""Airband channel designators in a real terminal: a table of typed
designators and frequencies, entered and shown with Setup's "Show channel
designators" off and on, switched while the editor runs, kept in
KP5730.OPT; the printout keeps frequencies."""
import os
import unittest

from editor_support import (FIRST_ROW, OPENING, Editor, channel_text, frequency, resources_with,
                            with_833_channels)

DESIGNATOR_RULE = "Not taken: designators end in"
RASTER_RULE = "Not taken: a frequency lies in 100-200 MHz on the 8.33 kHz raster."
OPTIONS = "KP5730.OPT"

# Typed with designators off: (text, shown afterwards off, then on), or
# (text, None, message) when it is refused.
TYPED_OFF = [
    ("118.008", "118.00833", "118.010"),
    ("118.016", "118.01667", "118.015"),
    ("118.025", "118.02500", "118.025"),
    ("136.99167", "136.99167", "136.990"),
    ("118.010", None, RASTER_RULE),
]
# Typed with designators on: (text, shown on, then off), or (text, None,
# message) when it is refused.
TYPED_ON = [
    ("118.005", "118.000", "118.00000"),
    ("118.030", "118.025", "118.02500"),
    ("118.035", "118.035", "118.03333"),
    ("118.040", "118.040", "118.04167"),
    ("118.00833", "118.010", "118.00833"),
    ("121.5", "121.500", "121.50000"),
    ("118.020", None, DESIGNATOR_RULE),
    ("118.008", None, DESIGNATOR_RULE),
    ("118.0125", None, RASTER_RULE),
]


class Designators(unittest.TestCase):
    def setUp(self):
        """An 8.33 kHz radio's settings, a printout to a file."""
        self.ed = Editor(resources=resources_with("Dprn", b"C:\\PRINTOUT.TXT\r\n"),
                         edges_settable=True)
        self.addCleanup(self.ed.close)
        self.prog = self.ed.prog
        with_833_channels(self.prog)

    def type_on(self, t, channel, typed):
        """Types on a blank channel (cursor on the channel above) and waits
        until the entry has ended."""
        t.key("Down")
        t.type(typed)
        t.key("Enter")
        t.settle()

    def type_all(self, t, first_channel, table, refused_absent, shown_by):
        """Types each row's text on the next channel; where a row is
        refused, its message shows and `shown_by(t, channel)` keeps
        `refused_absent` out."""
        for i, (typed, shown, message) in enumerate(table):
            self.type_on(t, first_channel + i, typed)
            if shown is None:
                t.wait_for_text(message)
                self.assertNotIn(refused_absent, shown_by(t, first_channel + i))

    def switch(self, t, on):
        t.key("Alt+S")
        t.wait_for_text("Show channel designators")
        t.key("D")
        t.wait_for(lambda: "Off" in t.text() and "On " in t.text(), message="the on/off list")
        t.key("Down" if on else "Up")
        t.key("Enter")
        t.wait_for(lambda: "On " not in t.text(), message="the list closed")
        t.key("Esc")               # back to the menu bar
        t.wait_for(lambda: "Serial port" not in t.text(), message="the menu closed")
        t.key("Esc")               # and to the channel list
        t.wait_for_text("Alt/Esc Menu")
        t.settle()

    def assert_shown(self, t, first_channel, table, column):
        for i, row in enumerate(table):
            channel = first_channel + i
            want = row[column]
            if want is None or not row[1]:
                continue
            t.wait_for(lambda: frequency(t, channel).rstrip() == want,
                       message="channel %d shows %s (%r)" % (channel, want, frequency(t, channel)))

    def test_typed_and_shown_in_both_settings(self):
        t = self.ed.start()
        # Off: entry as it always was. Channels 2 to 6.
        self.type_all(t, 2, TYPED_OFF, "118.0", channel_text)
        self.assert_shown(t, 2, TYPED_OFF, 1)

        self.switch(t, on=True)
        self.assert_shown(t, 2, TYPED_OFF, 2)
        self.assertEqual(frequency(t, 1).rstrip(), "121.500")

        # On: channels 7 to 15 (the cursor is still on channel 6).
        self.type_all(t, 7, TYPED_ON, "11", frequency)
        self.assert_shown(t, 7, TYPED_ON, 1)

        self.switch(t, on=False)
        self.assert_shown(t, 7, TYPED_ON, 2)
        self.assert_shown(t, 2, TYPED_OFF, 1)

        self.switch(t, on=True)
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("y")
        self.assertEqual(t.wait_exit(timeout=20), 0)
        with open(os.path.join(self.prog, OPTIONS)) as f:
            self.assertIn("show_designators=1", f.read().split())

    def test_the_next_start_shows_designators_and_the_printout_keeps_frequencies(self):
        with open(os.path.join(self.prog, OPTIONS), "w") as f:
            f.write("show_designators=1\n")
        t = self.ed.t
        t.start()
        t.wait_for_text(OPENING, timeout=20)
        t.wait_for(lambda: OPENING not in t.text() and frequency(t, 1) == "121.500  "
                   and " --" in t.row_text(FIRST_ROW + 9), timeout=20,
                   message="the channel list with designators")
        t.settle(quiet=0.2)
        self.type_on(t, 2, "118.010")
        t.wait_for(lambda: frequency(t, 2).rstrip() == "118.010", message="the designator shown")

        path = os.path.join(t.home, "PRINTOUT.TXT")
        t.key("Alt+P")
        t.wait_for_text("All views")
        t.key("T")
        t.wait_for(lambda: os.path.exists(path) and b"\f" in open(path, "rb").read(),
                   message="the printout")
        with open(path, "rb") as f:
            printout = f.read().decode("ascii")
        self.assertIn("121.50000", printout)
        self.assertIn("118.00833", printout)
        self.assertNotIn("118.010", printout)
        # Afterwards the screen shows designators again.
        t.wait_for(lambda: frequency(t, 2).rstrip() == "118.010"
                   and frequency(t, 1).rstrip() == "121.500", message="designators after printing")
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("y")
        self.assertEqual(t.wait_exit(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
