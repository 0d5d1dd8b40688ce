"""A key that ends a wait acts as it would have with no wait there: after
every kind of message on the message line and while the opening box is
up, Alt+F opens the File menu in one stroke and the menu key (a lone Alt)
opens the menu bar; the key that closes a text box is used up.  In the
derived keyboard mode and with the kitty protocol."""
import os
import shutil
import unittest

from editor_support import OPENING, alt_alone, channel_row
from kp_terminal import Terminal, program_folder
from link_support import Radio

MESSAGE_ROW = 24


class KeysAfterWaits:
    personality = None

    def start(self, args=(), past_opening=True):
        prog = program_folder()
        self.addCleanup(shutil.rmtree, prog, True)
        radio = Radio(self, prog)
        radio.set_memory(radio.initial_memory())
        t = Terminal([os.path.join(prog, "kp5730")] + list(args), personality=self.personality,
                     env={"KP5730CL_RADIO_DIR": radio.folder})
        with open(os.path.join(prog, "KP5730IN.ICF"), "rb") as f:
            image = f.read()
        with open(os.path.join(t.data_dir, "A.ICF"), "wb") as f:
            f.write(image)
        t.start()
        self.addCleanup(t.close)
        t.wait_for_text(OPENING, timeout=20)
        if self.personality == "kitty":
            t.wait_for(lambda: t.model.kitty_flags != 0, message="kitty flags pushed")
        if past_opening:
            t.wait_for(lambda: OPENING not in t.text(), timeout=20, message="the opening box gone")
            t.settle(quiet=0.2)
        return t

    # What is on the screen

    def key_help(self, t):
        return "".join(t.row_text(y)[38:] for y in (1, 2, 3))

    def file_menu_shown(self, t):
        return "\u2551 Load" in t.row_text(2) and "\u2551 Save" in t.row_text(3)

    def on_channel_list(self, t):
        return "F8 Copy" in self.key_help(t) and not self.file_menu_shown(t)

    def bar_rows(self, t):
        """The rows of the left pane whose frequency cell shows the cursor bar."""
        return [channel_row(c) for c in range(1, 11)
                if t.cell(7, channel_row(c)).attr & 0xF0 == 0x70]

    def message(self, t):
        return t.row_text(MESSAGE_ROW)

    # The two keys under test, each checked and taken back. Below a
    # message is the channel list, or the file name line after a refusal:
    # Alt there goes back to the File menu.

    def back_to_the_channel_list(self, t):
        """Esc, one level at a time, until the channel list is current."""
        for _ in range(4):
            t.settle(quiet=0.4)   # the key help follows a change within a few passes
            if self.on_channel_list(t):
                return
            before = t.text()
            t.key("Esc")
            t.wait_for(lambda: t.text() != before, message="a step back")
        t.wait_for(lambda: self.on_channel_list(t), message="the channel list")

    def alt_f_opens_the_file_menu(self, t, after, below="channel list"):
        t.key("Alt+F")
        t.wait_for(lambda: self.file_menu_shown(t) and "File Name (" not in t.text(),
                   message="the File menu after " + after)
        t.key("s")    # the File menu's Save, not the menu bar's Setup
        t.wait_for_text("File Name (Save)")
        self.back_to_the_channel_list(t)

    def menu_key_opens_the_menu_bar(self, t, after, below="channel list"):
        alt_alone(t)
        if below == "name line":
            t.wait_for(lambda: self.file_menu_shown(t) and "File Name (" not in t.text(),
                       message="the File menu after " + after)
        else:
            t.wait_for(lambda: "Left, Right" in self.key_help(t),
                       message="the menu bar after " + after)
            self.assertFalse(self.file_menu_shown(t))
            t.key("f")   # the bar is current: its shortcut opens the File menu
            t.wait_for(lambda: self.file_menu_shown(t), message="the File menu")
        self.back_to_the_channel_list(t)

    # Ways to bring up a message; each returns once it shows

    def copied(self, t):
        t.key("F8")
        t.wait_for_text("Channel copied", row=MESSAGE_ROW)

    def insert_on_channel_1(self, t):
        t.key("Ins")
        t.wait_for_text("Channel 1 cannot be inserted", row=MESSAGE_ROW)

    def inserted(self, t):
        if not self.bar_rows(t) == [channel_row(2)]:
            t.key("Down")
            t.wait_for(lambda: self.bar_rows(t) == [channel_row(2)], message="on channel 2")
        t.key("Ins")
        t.wait_for_text("Insert CH", row=MESSAGE_ROW)

    def file_command(self, t, letter, name, shown):
        t.key("Alt+F")
        t.wait_for(lambda: self.file_menu_shown(t), message="the File menu")
        t.key(letter)
        t.wait_for_text("File Name (")
        t.type(name)
        t.key("Enter")
        t.wait_for_text(shown, row=MESSAGE_ROW)

    def saved(self, t):
        self.saves = getattr(self, "saves", 0) + 1
        self.file_command(t, "s", "B%d" % self.saves, "Saving completed")

    def loaded(self, t):
        self.file_command(t, "l", "A", "Loading completed")

    def refused_device(self, t):
        self.file_command(t, "s", "NUL", "That name is a device")

    def transferred(self, t):
        t.key("Alt+C")
        t.wait_for_text("Read radio")
        t.key("r")
        if self.reads:
            t.wait_for_text("Read the radio anyway?")   # the image read counts as changed
            t.key("y")
        self.reads += 1
        t.wait_for_text("Transfer completed", timeout=20, row=MESSAGE_ROW)

    def test_keys_after_each_kind_of_message(self):
        for make, below in ((self.copied, "channel list"), (self.insert_on_channel_1, "channel list"),
                            (self.inserted, "channel list"),
                            (self.saved, "channel list"), (self.loaded, "channel list"),
                            (self.refused_device, "name line"), (self.transferred, "channel list")):
            with self.subTest(message=make.__name__):
                self.reads = 0
                t = self.start()
                make(t)
                self.alt_f_opens_the_file_menu(t, make.__name__, below)
                make(t)
                self.menu_key_opens_the_menu_bar(t, make.__name__, below)
                self.assertEqual(self.message(t).split(), ["KP5730", "1.0"], "the message gone")
                t.close()

    def test_alt_f_while_the_opening_box_is_up(self):
        t = self.start(past_opening=False)
        self.alt_f_opens_the_file_menu(t, "the opening box")
        self.assertNotIn(OPENING, t.text())

    def test_menu_key_while_the_opening_box_is_up(self):
        t = self.start(past_opening=False)
        self.menu_key_opens_the_menu_bar(t, "the opening box")

    def test_first_alt_f_after_a_file_named_on_the_command_line(self):
        t = self.start(args=["A"], past_opening=False)
        t.wait_for_text("Loading completed", row=MESSAGE_ROW)
        self.alt_f_opens_the_file_menu(t, "the file loaded at start")

    def test_the_key_that_closes_a_text_box_is_used_up(self):
        t = self.start()
        for close in ("Alt+F", "Esc", "F10", "Enter"):
            with self.subTest(key=close):
                t.key("F1")
                t.wait_for_text("Channel frequency")
                t.settle(quiet=0.2)   # an Alt under way as the box opens would not count
                if close == "F10":
                    alt_alone(t)
                else:
                    t.key(close)
                t.wait_for(lambda: "Channel frequency" not in t.text(), message="the box closed")
                t.settle(quiet=0.3)
                self.assertTrue(self.on_channel_list(t), "nothing opened\n" + t.dump())
                self.assertEqual(self.bar_rows(t), [channel_row(1)], "the cursor did not move")
                self.assertFalse(t.cursor()[2], "no entry field opened")


class DerivedModifiers(KeysAfterWaits, unittest.TestCase):
    personality = "xterm"


class KittyProtocol(KeysAfterWaits, unittest.TestCase):
    personality = "kitty"


if __name__ == "__main__":
    unittest.main()
