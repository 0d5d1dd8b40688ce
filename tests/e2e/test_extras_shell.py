"""The File menu's shell row in a real terminal: the program named by
COMSPEC runs in the data folder with the terminal handed over, and the
editor comes back repainted, at the terminal's new size when it was
resized meanwhile."""
import os
import shutil
import stat
import tempfile
import unittest

from extras_support import editor_folder, quit_editor, start_editor

NOTICE = "Type 'EXIT' to return to the program."
SCRIPT = b"""#!/bin/sh
echo "shell running in $PWD with $0"
read line
exit 4
"""


class Shell(unittest.TestCase):
    def shell_script(self):
        folder = tempfile.mkdtemp(prefix="kp-shell-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "myshell")
        with open(path, "wb") as f:
            f.write(SCRIPT)
        os.chmod(path, stat.S_IRWXU)
        return path

    def open_shell(self, t):
        t.key("Alt+F")
        t.wait_for_text("Shell")
        t.key("H")

    def test_comspec_runs_in_the_data_folder_and_the_editor_comes_back(self):
        script = self.shell_script()
        prog = editor_folder(self)
        # No print spooler on this PATH: printing fails with a message.
        empty = tempfile.mkdtemp(prefix="kp-nopath-")
        self.addCleanup(shutil.rmtree, empty, True)
        t = start_editor(self, prog, env={"COMSPEC": script, "PATH": empty})
        menu_bar = t.row_text(0)
        self.open_shell(t)
        t.wait_for(lambda: not t.on_alternate_screen and "shell running" in t.normal_text(),
                   message="the shell on the normal screen")
        normal = t.normal_text()
        self.assertIn(NOTICE, normal)
        self.assertLess(normal.index(NOTICE), normal.index("shell running"))
        self.assertIn("shell running in %s with %s" % (os.path.realpath(t.data_dir), script),
                      normal.replace("\n", ""))
        self.assertEqual(t.tty_modes(), (True, True))

        # Resized while the shell runs: the editor takes the new size.
        t.resize(80, 22)
        t.type("\r")
        t.wait_for(lambda: t.on_alternate_screen and t.row_text(0) == menu_bar,
                   message="the editor repainted")
        t.wait_for_text("No.")
        t.wait_for(lambda: t.tty_modes() == (False, False), message="raw mode again")
        t.wait_for(lambda: not t.cursor()[2], message="the cursor hidden again")
        # The message line is on the last row the terminal has now.
        t.key("Alt+P")
        t.wait_for_text("All views")
        t.key("T")
        t.wait_for_text("Printing failed: check the printer.", row=21)
        quit_editor(self, t)

    def test_a_shell_that_cannot_start_leaves_a_message(self):
        prog = editor_folder(self)
        t = start_editor(self, prog, env={"COMSPEC": "/nonexistent/shell"})
        self.open_shell(t)
        t.wait_for_text("Cannot start the command shell.", row=t.rows - 1)
        self.assertTrue(t.on_alternate_screen)
        quit_editor(self, t)


if __name__ == "__main__":
    unittest.main()
