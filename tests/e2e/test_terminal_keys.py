"""Keys through a real pty: decoded words, modifier phases in the derived
and the kitty mode, pastes without lost keys, the lone Esc."""
import os
import shutil
import subprocess
import unittest

from termtest_support import LAST_ROW, PHASE_ROW, TEXT_ROW, count, read_key, start

# (key name, BIOS word, shift flags while it was read)
DERIVED_KEYS = [
    ("F1", 0x3B00, 0x00), ("F12", 0x8600, 0x00), ("Shift+F1", 0x5400, 0x02),
    ("Ctrl+F5", 0x6200, 0x04), ("Alt+F4", 0x6B00, 0x08), ("Up", 0x4800, 0x00),
    ("Shift+PgDn", 0x5100, 0x02), ("Ctrl+Left", 0x7300, 0x04), ("Alt+Down", 0xA000, 0x08),
    ("Home", 0x4700, 0x00), ("End", 0x4F00, 0x00), ("Del", 0x5300, 0x00),
    ("Enter", 0x1C0D, 0x00), ("Tab", 0x0F09, 0x00), ("Shift+Tab", 0x0F00, 0x02),
    ("Backspace", 0x0E08, 0x00), ("Ctrl+s", 0x1F13, 0x04), ("Alt+x", 0x2D00, 0x08),
    ("Alt+1", 0x7800, 0x08), ("Alt+0", 0x8100, 0x08), ("a", 0x1E61, 0x00),
    ("\u00e9", 0x0082, 0x00), ("\u2591", 0x00B0, 0x00), ("\u00c7", 0x0080, 0x00),
]


class DerivedMode(unittest.TestCase):
    def setUp(self):
        self.t = start()

    def tearDown(self):
        self.t.close()

    def test_decoded_words_and_flags(self):
        for name, word, flags in DERIVED_KEYS:
            with self.subTest(key=name):
                self.assertEqual(read_key(self.t, name), (word, flags))

    def test_alt_key_is_alt_down_then_key_then_alt_up(self):
        read_key(self.t, "Alt+f")
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-3:] == ["08", "08:2100", "00"],
                        message="Alt phases")
        self.assertIn("Alt presses: 1", self.t.row_text(14))

    def test_shift_is_released_right_after_the_shifted_key(self):
        read_key(self.t, "Shift+Down")
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-2:] == ["02:5000", "00"],
                        message="Shift released")

    def test_menu_key_is_a_lone_alt_press(self):
        self.t.key("F10")
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-2:] == ["08", "00"],
                        message="menu key phases")
        self.assertEqual(count(self.t), 0)

    def test_lone_esc_after_the_timeout(self):
        self.assertEqual(read_key(self.t, "Esc"), (0x011B, 0))
        self.assertEqual(read_key(self.t, "x"), (0x2D78, 0))

    def test_paste_loses_no_key(self):
        text = "The quick brown fox jumps over the lazy dog 0123456789 " * 3
        self.t.paste(text)
        self.t.wait_for(lambda: count(self.t) == len(text), timeout=20, message="all pasted keys")
        self.assertEqual(self.t.row_text(TEXT_ROW)[7:67].rstrip(), text[-60:].rstrip())

    def test_bunched_special_keys_arrive_in_order(self):
        self.t.send(b"\x1b[A\x1b[B\x1bOP\x1b[1;2C\r")
        self.t.wait_for(lambda: count(self.t) == 5, message="five keys")
        self.assertEqual(self.t.row_text(LAST_ROW).split()[1:],
                         ["4800/00", "5000/00", "3B00/00", "4D00/02", "1C0D/00"])


class MenuKeyChoice(unittest.TestCase):
    def test_menu_key_moves_and_f10_is_a_key_again(self):
        t = start(env={"KP_MENU_KEY": "F12"})
        try:
            self.assertEqual(read_key(t, "F10"), (0x4400, 0))
            t.key("F12")
            t.wait_for(lambda: t.row_text(PHASE_ROW).split()[-2:] == ["08", "00"], message="F12 menu")
        finally:
            t.close()


class KittyMode(unittest.TestCase):
    def setUp(self):
        self.t = start(personality="kitty")
        self.t.wait_for(lambda: self.t.model.kitty_flags == 31, message="kitty flags pushed")

    def tearDown(self):
        self.t.close()

    def test_keys_with_modifiers(self):
        for name, word, flags in [("F1", 0x3B00, 0), ("Alt+F4", 0x6B00, 0x08), ("Shift+PgDn", 0x5100, 0x02),
                                  ("Ctrl+Left", 0x7300, 0x04), ("Esc", 0x011B, 0), ("Enter", 0x1C0D, 0),
                                  ("a", 0x1E61, 0), ("Shift+a", 0x1E41, 0x02), ("Ctrl+a", 0x1E01, 0x04),
                                  ("Alt+x", 0x2D00, 0x08), ("Space", 0x3920, 0), ("Shift+Space", 0x3920, 0x02)]:
            with self.subTest(key=name):
                self.assertEqual(read_key(self.t, name), (word, flags))

    def test_modifiers_follow_press_and_release(self):
        self.t.send(b"\x1b[57441;2u")           # Shift goes down and stays
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-1:] == ["02"], message="Shift held")
        self.assertEqual(read_key(self.t, "Up"), (0x4800, 0x02))
        self.t.send(b"\x1b[57441;1:3u")
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-1:] == ["00"], message="Shift up")
        self.t.send(b"\x1b[57443;3u")           # Alt alone: the menu bar's press
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-1:] == ["08"], message="Alt held")
        self.t.send(b"\x1b[O")                  # focus lost: nothing stays held
        self.t.wait_for(lambda: self.t.row_text(PHASE_ROW).split()[-1:] == ["00"], message="focus out")

    def test_typed_text_and_paste(self):
        self.t.type("Hi \u00e9")
        self.t.wait_for(lambda: count(self.t) == 4, message="typed")
        self.assertIn("Hi \u00e9", self.t.row_text(TEXT_ROW))
        self.t.paste("xyz")
        self.t.wait_for(lambda: count(self.t) == 7, message="pasted")


class Tmux(unittest.TestCase):
    """A few keys as tmux sends them (it answers our queries itself)."""

    def test_keys_through_tmux(self):
        if not shutil.which("tmux"):
            self.skipTest("no tmux")
        from termtest_support import TERMTEST
        from kp_terminal import Terminal
        sock = "kp%d" % os.getpid()
        t = Terminal(["/usr/bin/env", "tmux", "-L", sock, "-f", "/dev/null", "new-session",
                      "env KP_ESC_TIMEOUT=30 " + TERMTEST], term="xterm-256color", personality="xterm")
        t.start()
        try:
            t.wait_for_text("Count: 0", timeout=15)
            def tmux_keys(*keys):
                subprocess.run(["tmux", "-L", sock, "send-keys"] + list(keys), check=True)
            for keys, word in [(["S-Up"], "4800/02"), (["M-x"], "2D00/08"), (["S-NPage"], "5100/02"),
                               (["F5"], "3F00/00"), (["BTab"], "0F00/02"), (["C-Left"], "7300/04"),
                               (["Home"], "4700/00"), (["M-F4"], "6B00/08")]:
                with self.subTest(keys=keys):
                    before = count(t)
                    tmux_keys(*keys)
                    t.wait_for(lambda: count(t) > before, message=str(keys))
                    self.assertEqual(t.row_text(LAST_ROW).split()[-1], word)
            tmux_keys("C-q")
            t.wait_exit(15)
        finally:
            subprocess.run(["tmux", "-L", sock, "kill-server"], stderr=subprocess.DEVNULL)
            t.close()


if __name__ == "__main__":
    unittest.main()
