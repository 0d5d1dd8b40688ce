"""Shared bits of the terminal layer's end-to-end tests: where termtest
lives and where it draws what."""
import os

import kp_terminal

TERMTEST = os.path.join(kp_terminal.TEST_PROGRAM_DIR, "termtest")

KEY_ROW = 14
LAST_ROW = 15
TEXT_ROW = 16
PHASE_ROW = 17


def start(**kwargs):
    """termtest on a fresh terminal, once its first frame is up."""
    t = kp_terminal.Terminal([TERMTEST], **kwargs).start()
    t.wait_for_text("Count: 0", row=KEY_ROW)
    return t


def count(t):
    line = t.row_text(KEY_ROW, "alternate")
    if "Count:" not in line:
        return -1
    return int(line.split("Count:")[1].split()[0])


def read_key(t, name):
    """Types one key and returns (word, flags) as termtest read it."""
    before = count(t)
    t.key(name)
    t.wait_for(lambda: count(t) > before, message="key " + name)
    last = t.row_text(LAST_ROW, "alternate").split()[-1]
    word, flags = last.split("/")
    return int(word, 16), int(flags, 16)
