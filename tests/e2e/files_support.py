"""Shared bits of the end-to-end tests of files and of the command-line
mode: a program folder and a temporary home (drive C:) with the data
folder C:\\DATA, the editor started there, the program run as a script
runs it, and the File menu with its file name line."""
import os
import shutil
import subprocess
import tempfile

from kp_terminal import Terminal, program_folder, sanitizer_env

OPENING = "Channels, settings"
LIST_TOP = 9          # the first row of the file list
MESSAGE_ROW = 24


def remove_tree(top):
    """Removes `top`, also where a test took away the access to a folder."""
    for folder, dirs, _ in os.walk(top):
        for d in dirs:
            os.chmod(os.path.join(folder, d), 0o755)
    shutil.rmtree(top, True)


def run_script(prog, args, cwd, home, lang="C.UTF-8"):
    """The program folder's kp5730 as a script runs it: standard input from
    /dev/null, output to pipes, a small clean environment (LANG left out
    when `lang` is None).  Returns the finished subprocess.CompletedProcess."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home}
    if lang is not None:
        env["LANG"] = lang
    env.update(sanitizer_env())
    return subprocess.run([os.path.join(prog, "kp5730")] + list(args), cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)


def file_menu(t, letter, title, shown=" Load ", after_message=False):
    """A File menu row by its shortcut letter, once `shown` tells that the
    menu is open; waits for the file name line of `title`.  after_message:
    Alt+F stops at the menu bar (a message was waiting), F opens the menu."""
    t.key("Alt+F")
    if after_message:
        t.wait_for(lambda: "Left, Right" in t.text(), message="the menu bar")
        t.key("F")
    t.wait_for_text(shown)
    t.key(letter)
    t.wait_for_text("File Name (%s)" % title)


def name_line(t):
    """The text of the file name line, None while there is none."""
    rows = t.text().split("\n")
    for i, row in enumerate(rows):
        if "File Name (" in row:
            return rows[i + 2][1:79].rstrip()
    return None


class DataFolderTest:
    """Mixin of test cases on a program folder (self.prog) and a temporary
    home (self.home, drive C:) with its data folder (self.data, C:\\DATA)
    below self.tmp: files in the data folder, the editor started there."""
    menu_shown = " Load "      # the text that tells that the File menu is open

    def make_folders(self, prefix, prog_in_home=False):
        """The folders, removed after the test; prog_in_home puts the
        program folder below the home, so that its DOS path is on C: too."""
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.addCleanup(remove_tree, self.tmp)
        self.home = os.path.join(self.tmp, "home")
        self.data = os.path.join(self.home, "DATA")
        os.makedirs(self.data)
        if prog_in_home:
            self.prog = program_folder(parent=self.home)
        else:
            self.prog = program_folder()
            self.addCleanup(shutil.rmtree, self.prog, True)

    def path(self, name):
        return os.path.join(self.data, name)

    def write(self, name, content):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(content)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def start(self, args=(), cwd=None, **terminal):
        """The editor on an 80x25 terminal in the data folder (or `cwd`),
        once the opening screen has gone; `terminal` goes to Terminal."""
        t = Terminal([os.path.join(self.prog, "kp5730")] + list(args), cols=80, rows=25,
                     home=self.home, cwd=cwd or self.data, **terminal)
        t.start()
        self.addCleanup(t.close)
        t.wait_for_text(OPENING, timeout=20)
        t.wait_for(lambda: OPENING not in t.text(), timeout=30, message="the opening screen gone")
        t.settle()   # the screen reads keys from now on
        return t

    def menu(self, t, letter, title, after_message=False):
        file_menu(t, letter, title, self.menu_shown, after_message)

    def name_line(self, t):
        return name_line(t)

    def channel_2(self, t):
        """Frequency and name of channel 2."""
        return t.row_text(9)[7:22]

    def list_rows(self, t, n):
        """The names on the first n rows of the file list."""
        return [t.row_text(LIST_TOP + i)[8:20] for i in range(n)]
