"""Shared bits of the end-to-end tests of printing, setup and the shell:
a program folder with its own KP5730.OVL, the editor started and ready."""
import os
import shutil

from editor_support import wait_ready
from kp_terminal import Terminal, program_folder

SETTINGS = "KP5730.ENV"


def editor_folder(testcase, printer=None):
    """A program folder; `printer` replaces the first line of "Dprn"."""
    prog = program_folder()
    testcase.addCleanup(shutil.rmtree, prog, True)
    if printer is not None:
        path = os.path.join(prog, "KP5730.OVL")
        with open(path, "rb") as f:
            data = f.read()
        old = b"#Dprn\r\nPRN\r\n"
        assert old in data, "the shipped resources name PRN"
        data = data.replace(old, b"#Dprn\r\n" + printer.encode("ascii") + b"\r\n")
        with open(path, "wb") as f:
            f.write(data)
    return prog


def start_editor(testcase, prog, **kwargs):
    """The editor on a fresh terminal, once the channel list is up and the
    opening box has gone."""
    t = Terminal([os.path.join(prog, "kp5730")], **kwargs).start()
    testcase.addCleanup(t.close)
    wait_ready(t)
    return t


def quit_editor(testcase, t):
    """Alt+F4 on the unchanged image ends the editor at once."""
    t.key("Alt+F4")
    testcase.assertEqual(t.wait_exit(timeout=20), 0)


def settings_bytes(prog):
    with open(os.path.join(prog, SETTINGS), "rb") as f:
        return f.read()
