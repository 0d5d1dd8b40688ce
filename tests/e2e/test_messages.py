"""Failures say so: a clone driver whose first timing check fails shows the
link failure instead of a wait, and a typed frequency the radio cannot
take is refused with the rule it breaks, the cell keeping its value."""
import unittest

import editor_support
import link_support
from editor_support import frequency, with_833_channels


class FailedTimingCheck(unittest.TestCase):
    FAILURES = ("JT:exit=3", "JT:silent", "JT:probe=busy", "JT:probe=0")

    def check(self, letter):
        for fail in self.FAILURES:
            with self.subTest(fail=fail):
                ed = link_support.Editor(self, fail=fail)
                t = ed.t
                t.key("Alt+C")
                t.key(letter)
                ed.wait_message("Rcerr")
                t.settle()
                last = t.row_text(t.rows - 1)
                self.assertIn(ed.text("Rcerr"), last)
                self.assertNotIn(ed.text("Rwait"), last)
                self.assertEqual(ed.jobs(), ["JT"])
                t.close()

    def test_read_radio_shows_the_link_failed(self):
        self.check("r")

    def test_radio_info_shows_the_link_failed(self):
        self.check("i")


class RefusedFrequency(unittest.TestCase):
    def editor(self, spacing_833=False):
        ed = editor_support.Editor(edges_settable=True)
        self.addCleanup(ed.close)
        if spacing_833:
            with_833_channels(ed.prog)
        return ed, ed.start()

    def rule(self, ed, key):
        return link_support.resource_text(ed.prog, key)

    def type_frequency(self, t, channel, text):
        for _ in range(channel - 1):
            t.key("Down")
        t.type(text)
        t.key("Enter")

    def test_out_of_range_and_off_raster_are_refused_with_the_rule(self):
        # Channel 1 holds 121.50000, channel 2 is blank.
        cases = [(False, 1, "250", "Rfrq25"), (False, 2, "99.5", "Rfrq25"),
                 (False, 1, "118.01", "Rfrq25"), (False, 2, "118.00833", "Rfrq25"),
                 (True, 2, "118.01", "Rfrq833"), (True, 1, "200.5", "Rfrq833")]
        for spacing_833, channel, typed, key in cases:
            with self.subTest(typed=typed, spacing_833=spacing_833):
                ed, t = self.editor(spacing_833)
                before = frequency(t, channel)
                rule = self.rule(ed, key)
                self.type_frequency(t, channel, typed)
                t.wait_for(lambda: rule in t.row_text(24), message="the rule")
                t.settle()
                self.assertEqual(frequency(t, channel), before, "the cell kept its value")
                ed.close()

    def test_frequencies_on_the_raster_are_taken(self):
        ed, t = self.editor(spacing_833=True)
        self.type_frequency(t, 2, "118.00833")
        t.wait_for(lambda: frequency(t, 2) == "118.00833", message="taken")
        self.assertNotIn(self.rule(ed, "Rfrq833"), t.row_text(24))

    def test_a_band_edge_off_the_raster_is_refused_with_the_rule(self):
        ed, t = self.editor()
        t.key("Shift+PgDn")
        t.wait_for_text(" Band 1 upper")
        row = next(y for y in range(25) if " Band 1 upper" in t.row_text(y))
        t.wait_for(lambda: "136.97500" in t.row_text(row), message="the upper edge")
        for _ in range(7):
            t.key("Down")
        t.type("136.99")
        t.key("Enter")
        t.wait_for(lambda: self.rule(ed, "Rfrq25") in t.row_text(24), message="the rule")
        self.assertIn("136.97500", t.row_text(row))


if __name__ == "__main__":
    unittest.main()
