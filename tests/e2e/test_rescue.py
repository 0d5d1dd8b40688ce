"""Unsaved changes survive an end from outside: a hang-up, SIGTERM or the
terminal lost writes them to a rescue file in the state folder, which the
next start points out and the load list offers. A normal end, or an end
without changes, writes none, and no rescue file is ever written over."""
import os
import re
import shutil
import signal
import time
import unittest

from files_support import LIST_TOP, MESSAGE_ROW, DataFolderTest

RESCUED = "Unsaved changes were rescued"
LOADED = " Loading completed: "
RESCUE_NAME = re.compile(r"^NONAME-\d{8}-\d{6}(-\d+)?\.ICF$")


class Rescue(DataFolderTest, unittest.TestCase):
    def setUp(self):
        self.make_folders("kp-rescue-")
        self.state = os.path.join(self.tmp, "state")

    def start(self, env=None):
        return super().start(env=env if env is not None else {"XDG_STATE_HOME": self.state})

    def change_channel_2(self, t):
        t.key("Down")
        t.type("121.5")
        t.key("Enter")
        t.wait_for(lambda: "121.50000" in t.row_text(9), message="channel 2 changed")
        t.settle()

    def rescue_files(self, folder=None):
        folder = folder or os.path.join(self.state, "kp5730", "rescue")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def test_hangup_sigterm_and_a_lost_terminal_rescue_the_changes(self):
        for way in ("SIGHUP", "SIGTERM", "terminal lost"):
            with self.subTest(way=way):
                shutil.rmtree(self.state, ignore_errors=True)
                t = self.start()
                self.change_channel_2(t)
                if way == "terminal lost":
                    os.close(t.master)
                else:
                    t.signal(getattr(signal, way))
                t.wait_exit(timeout=20)
                files = self.rescue_files()
                self.assertEqual(len(files), 1, files)
                self.assertRegex(files[0], RESCUE_NAME)
                with open(os.path.join(self.state, "kp5730", "rescue", files[0]), "rb") as f:
                    data = f.read()
                self.assertTrue(data.startswith(b"2078"), data[:20])
                self.assertIn(b"\r\n0000", data)
                t.close()

    def test_next_start_points_to_the_rescue_and_the_load_list_offers_it(self):
        t = self.start()
        self.change_channel_2(t)
        t.signal(signal.SIGTERM)
        t.wait_exit(timeout=20)
        t.close()

        t = self.start()
        t.wait_for_text(RESCUED, row=MESSAGE_ROW)
        self.assertNotIn("121.50000", t.row_text(9))
        t.key("Alt+F")
        t.wait_for(lambda: "Left, Right" in t.text(), message="the menu bar")
        t.key("F")
        t.wait_for_text(" Load ")
        t.key("L")
        t.wait_for_text("File Name (Load)")
        t.key("Enter")
        # The list shows the rescue folder, its file first.
        t.wait_for_text(".ICF", row=LIST_TOP + 1)
        t.key("Enter")
        t.wait_for_text(LOADED, row=MESSAGE_ROW)
        t.wait_for(lambda: "121.50000" in t.row_text(9), message="the rescued channel 2")

    def test_the_state_folder_defaults_to_the_home_folder(self):
        t = self.start(env={})
        self.change_channel_2(t)
        t.signal(signal.SIGHUP)
        t.wait_exit(timeout=20)
        files = self.rescue_files(os.path.join(self.home, ".local", "state", "kp5730", "rescue"))
        self.assertEqual(len(files), 1, files)

    def test_nothing_is_rescued_without_changes_or_on_a_normal_end(self):
        t = self.start()
        t.signal(signal.SIGTERM)
        t.wait_exit(timeout=20)
        t.close()
        self.assertEqual(self.rescue_files(), [])

        t = self.start()
        self.change_channel_2(t)
        t.key("Alt+F4")
        t.wait_for_text("Quit anyway?")
        t.key("Y")
        self.assertEqual(t.wait_exit(timeout=20), 0)
        self.assertEqual(self.rescue_files(), [])

    def test_a_rescue_file_never_replaces_an_existing_one(self):
        folder = os.path.join(self.state, "kp5730", "rescue")
        os.makedirs(folder)
        t = self.start()
        self.change_channel_2(t)
        # Every name the next seconds could give is taken already.
        now = time.time()
        taken = set()
        for s in range(0, 8):
            name = time.strftime("NONAME-%Y%m%d-%H%M%S.ICF", time.localtime(now + s))
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"mine")
            taken.add(name)
        t.signal(signal.SIGTERM)
        t.wait_exit(timeout=20)
        for name in taken:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), b"mine", name)
        new = [n for n in self.rescue_files() if n not in taken]
        self.assertEqual(len(new), 1, self.rescue_files())
        self.assertRegex(new[0], RESCUE_NAME)


if __name__ == "__main__":
    unittest.main()
