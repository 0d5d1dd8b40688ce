"""Large pastes: every queued key is handled without the idle wait of a
pass, whatever state the editor is in, so a paste never freezes the
screen."""
import os
import sys
import unittest

from editor_support import OPENING, Editor
from input_replay import ReplayTerminal, load, replay, wait_until_read

PASTE_KEYS = 60000
# Far beyond what the paste needs; a key per idle wait would need minutes.
READ_DEADLINE = 60
SKIP_HELP = "A flag that the radio keeps"
BLANK_MESSAGE = "This channel is blank"


class PasteFlood(unittest.TestCase):
    def start(self):
        e = Editor(terminal=ReplayTerminal)
        self.addCleanup(e.close)
        return e.start()

    def paste_and_check(self, t, middle=""):
        half = "\r" * (PASTE_KEYS // 2)
        t.paste(half + middle + half)
        self.assertIsNotNone(wait_until_read(t, READ_DEADLINE),
                             "%d bytes still unread" % t.unread_input())
        # The editor is still there and reads keys: the help of the cell.
        t.key("F1")
        t.wait_for_text(SKIP_HELP)

    def test_paste_onto_a_cell_that_answers_each_key_with_a_message(self):
        # Enter on a blank channel's flag brings the same message back each
        # time; the message line gives way to the key one pass before the
        # cell reads it, and that pass may end with the screen drawn, so
        # nothing tells the loop that work is left. Whether it does depends
        # on how the two-pass rhythm of the keys meets the screen's refresh
        # delay: an Up in the middle (to channel 2, blank too) takes one
        # pass more and swaps that, so one half of the paste runs in each.
        t = self.start()
        t.keys("Down", "Down", "Right", "Right", "Right", "Enter")
        t.wait_for_text(BLANK_MESSAGE, row=t.rows - 1)
        self.paste_and_check(t, middle="\x1b[A")

    def test_paste_onto_a_cell_that_opens_a_choice_list(self):
        t = self.start()
        t.keys("Right", "Right", "Right")
        t.settle()
        self.paste_and_check(t)


RECORDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "recordings",
                         "paste-stall.json")


class RecordedSession(unittest.TestCase):
    def test_recorded_session_ending_in_a_paste_is_read_to_its_end(self):
        e = Editor()
        self.addCleanup(e.close)
        # The session visits the shell: a stand-in that returns at once.
        # Its keys start once the opening box is up, as when it was recorded.
        t = replay(load(RECORDING), [os.path.join(e.prog, "kp5730")],
                   env={"SHELL": "/bin/true"}, ready=lambda t: OPENING in t.text(), ready_at=0.5)
        self.addCleanup(t.close)
        self.assertIsNotNone(wait_until_read(t, READ_DEADLINE),
                             "%d bytes still unread" % t.unread_input())
        self.assertTrue(t.running())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
