"""Radio information through the stand-in clone driver, in a real
terminal: the radio's comment in a box, and a radio that does not answer."""
import unittest

from link_support import Editor
from test_link_read import radio_with_channels


def info_from_menu(ed):
    ed.t.key("Alt+C")
    ed.t.key("i")


class RadioInformation(unittest.TestCase):
    def test_shows_the_radios_comment(self):
        ed = Editor(self, radio_setup=lambda r: radio_with_channels(r, comment="HANGAR `B 7     "))
        t = ed.t
        info_from_menu(ed)
        ed.wait_shown("info", 0)
        t.wait_for(lambda: "Comment: HANGAR `B 7" in t.text(), message="the comment")
        self.assertEqual(ed.jobs(), ["JT", "JI"])
        self.assertNotIn("%s", t.text())
        t.key("Esc")
        t.wait_for(lambda: "HANGAR" not in t.text(), message="the box closed")

    def test_a_radio_that_does_not_answer_gets_the_alert(self):
        ed = Editor(self, fail="JI:report=81", radio_setup=radio_with_channels)
        info_from_menu(ed)
        ed.wait_shown("Acerr81", 0)
        self.assertNotIn(ed.text("info", 0), ed.t.text())


if __name__ == "__main__":
    unittest.main()
