"""The editor's screen in a real terminal: start-up through the opening box
to the channel list, help, the question box, the entry field's cursor, a
scrolling text box, and the end with the terminal given back."""
import unittest

from editor_support import BLANK, Editor, OPENING, channel_row, channel_text, resources_with


class StartAndEnd(unittest.TestCase):
    def test_opening_box_then_the_channel_list_and_alt_f4_ends_at_once(self):
        ed = Editor()
        self.addCleanup(ed.close)
        t = ed.start()
        for channel in range(1, 20):
            self.assertEqual(channel_text(t, channel)[:3].strip(), str(channel))
        self.assertEqual(t.row_text(channel_row(20))[41:44], " --")
        self.assertEqual(channel_text(t, 1)[4:13], "121.50000")
        self.assertEqual(channel_text(t, 2)[4:13], BLANK * 9)
        self.assertIn(" File ", t.row_text(0))
        t.key("Alt+F4")
        self.assertEqual(t.wait_exit(timeout=20), 0)
        self.assertFalse(t.on_alternate_screen)
        self.assertEqual(t.tty_modes(), (True, True))

    def test_a_key_closes_the_opening_box_and_reaches_the_screen(self):
        ed = Editor()
        self.addCleanup(ed.close)
        t = ed.t
        t.start()
        t.wait_for_text(OPENING, timeout=20)
        t.key("Down")
        t.wait_for(lambda: OPENING not in t.text(), message="the box closed")
        # The Down moved the cursor: the entry field opens on channel 2.
        t.key("1")
        t.wait_for(lambda: t.cursor()[2] and t.cursor()[1] == channel_row(2), message="entry on channel 2")


class Boxes(unittest.TestCase):
    def setUp(self):
        self.ed = Editor()
        self.addCleanup(self.ed.close)

    def test_help_box_opens_on_f1_and_any_key_closes_it(self):
        t = self.ed.start()
        t.key("F1")
        t.wait_for_text("Channel frequency")
        t.key("x")
        t.wait_for(lambda: "Channel frequency" not in t.text(), message="the box closed")
        self.assertEqual(channel_text(t, 1)[4:13], "121.50000", "the closing key did nothing else")

    def test_question_box_is_centred_with_its_answers(self):
        t = self.ed.start()
        t.key("Down")
        t.key("Space")
        t.type("130")
        t.key("Enter")
        t.wait_for(lambda: "130.00000" in channel_text(t, 2), message="channel 2 in use")
        t.key("Del")
        t.wait_for_text("Delete this channel?")
        rows = [y for y in range(25) if "Delete this channel?" in t.row_text(y)]
        line = t.row_text(rows[0])
        left = line.index("\u2551")
        right = line.rindex("\u2551")
        self.assertLessEqual(abs(left - (79 - right)), 1, "centred across the screen")
        answers = [y for y in range(25) if "Yes" in t.row_text(y) and " No" in t.row_text(y)]
        self.assertEqual(len(answers), 1)
        self.assertLess(rows[0], answers[0])
        t.key("n")
        t.wait_for(lambda: "Delete this" not in t.text(), message="answered")
        self.assertIn("130.00000", channel_text(t, 2))

    def test_entry_field_cursor_stands_after_the_typed_text_in_the_insert_shape(self):
        t = self.ed.start()
        t.key("Down")
        t.type("12")
        t.wait_for(lambda: t.cursor()[2] and t.cursor()[:2] == (9, channel_row(2)),
                   message="cursor after two digits")
        self.assertEqual(t.cursor_shape, 3, "insert mode: underline")
        t.key("Ins")
        t.wait_for(lambda: t.cursor_shape == 1, message="overwrite mode: block")
        t.key("Esc")
        t.wait_for(lambda: not t.cursor()[2], message="cursor hidden after the edit")
        # The row is drawn again in the same pass, reaching the terminal just after.
        t.wait_for(lambda: channel_text(t, 2)[4:13] == "\u2591" * 9, message="the blank channel again")


class ScrollingTextBox(unittest.TestCase):
    def test_long_help_scrolls_by_line_and_page_and_any_other_key_closes_it(self):
        body = b"".join(b" help line %02d\r\n" % i for i in range(30))
        ed = Editor(resources=resources_with("001", body))
        self.addCleanup(ed.close)
        t = ed.start()
        t.key("F1")
        t.wait_for_text("help line 00")
        self.assertNotIn("help line 21", t.text(), "21 of 30 lines in sight")
        self.assertIn("help line 20", t.text())
        t.key("Down")
        t.wait_for(lambda: "help line 21" in t.text() and "help line 00" not in t.text(), message="one line")
        t.key("PgDn")
        t.wait_for(lambda: "help line 29" in t.text(), message="to the last line")
        self.assertIn("help line 09", t.text(), "never past the last line")
        t.key("PgUp")
        t.wait_for(lambda: "help line 00" in t.text(), message="back to the top")
        t.key("Enter")
        t.wait_for(lambda: "help line" not in t.text(), message="closed")


if __name__ == "__main__":
    unittest.main()
