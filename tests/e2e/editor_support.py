"""Starting the editor in a pseudo-terminal and finding its channel list
on the screen, for the editor's end-to-end tests."""
import os
import shutil

from kp_terminal import Terminal, program_folder

# A line of the opening box, which goes once the editor is ready.
OPENING_TEXT = "Channels, settings, band edges and comment"


def wait_ready(t):
    """Waits until the channel list is up and the opening box has gone."""
    t.wait_for(lambda: t.on_alternate_screen and "No." in t.text(), timeout=20,
               message="the channel list")
    t.wait_for(lambda: OPENING_TEXT not in t.text(), timeout=20, message="the opening box to go")
    t.settle()

OPENING = "Channels, settings"
BLANK = "\u2591"          # the light shade of blank channels
FIRST_ROW = 8             # screen row of channels 1 and 11


def channel_row(channel):
    return FIRST_ROW + (channel - 1) % 10


def channel_text(t, channel):
    """The channel's row of its pane: number, frequency, name and flags."""
    line = t.row_text(channel_row(channel))
    return line[3:37] if channel <= 10 else line[41:75]


def frequency(t, channel):
    return channel_text(t, channel)[4:13]


def enter_channel_2(t, typed, shown, message):
    """From channel 1's frequency: the frequency typed on channel 2, then
    waits until channel 2 shows `shown`."""
    t.key("Down")
    t.type(typed)
    t.key("Enter")
    t.wait_for(lambda: frequency(t, 2) == shown, message=message)


def settings_file(prog, edges_settable=False, home=None, port_choice=None):
    """The settings file the editor writes with its defaults, optionally
    saying that the radio lets the band edges be set, or with the serial
    port field set to `port_choice`; `home` is the HOME the editor writes
    it under."""
    t = Terminal([os.path.join(prog, "kp5730")], cols=60, rows=25, home=home)   # too small: ends at once
    t.start()
    try:
        t.wait_exit(timeout=20)
    finally:
        t.close()
    path = os.path.join(prog, "KP5730.ENV")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if edges_settable:
        data[4] = 1
    if port_choice is not None:
        data[6:8] = bytes([port_choice, 0])
    with open(path, "wb") as f:
        f.write(bytes(data))


def with_833_channels(prog):
    """The program folder's settings file says the radio takes 8.33 kHz channels."""
    path = os.path.join(prog, "KP5730.ENV")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[2] = 1
    with open(path, "wb") as f:
        f.write(bytes(data))


class Editor:
    """The editor on a fresh program folder, past its opening screen."""

    def __init__(self, personality="xterm", resources=None, edges_settable=False, args=(), cols=80,
                 rows=25, terminal=Terminal):
        self.prog = program_folder()
        if resources is not None:
            with open(os.path.join(self.prog, "KP5730.OVL"), "wb") as f:
                f.write(resources)
        if edges_settable:
            settings_file(self.prog, edges_settable=True)
        self.t = terminal([os.path.join(self.prog, "kp5730")] + list(args), cols=cols, rows=rows,
                          personality=personality)

    def start(self, wait_opening=True):
        t = self.t
        t.start()
        if wait_opening:
            t.wait_for_text(OPENING, timeout=20)
        t.wait_for(lambda: OPENING not in t.text() and "121.50000" in t.row_text(FIRST_ROW)
                   and " --" in t.row_text(FIRST_ROW + 9), timeout=20, message="the channel list")
        if t.personality == "kitty":
            t.wait_for(lambda: t.model.kitty_flags != 0, message="kitty flags pushed")
        # The rows are drawn one per pass; once they are all there the
        # screen reads keys.
        t.settle(quiet=0.2)
        return t

    def close(self):
        self.t.close()
        shutil.rmtree(self.prog, ignore_errors=True)


def shipped_resources():
    src = os.path.join(os.environ.get("KP_SOURCE_DIR", os.getcwd()), "resources", "KP5730.OVL")
    with open(src, "rb") as f:
        return f.read()


def resources_with(key, body):
    """The shipped text resources with the body of one section replaced."""
    text = shipped_resources()
    head = b"#" + key.encode() + b"\r\n"
    start = text.index(head) + len(head)
    end = text.index(b"\r\n#", start) + 2
    return text[:start] + body + text[end:]


def alt_alone(t):
    """Alt pressed and let go on its own: F10 where the terminal cannot
    report it, the modifier events in the kitty protocol."""
    if t.personality == "kitty" and t.model.kitty_flags & 2:
        t.send(b"\x1b[57443;3u")
        t.send(b"\x1b[57443;1:3u")
    else:
        t.key("F10")


class StartedEditor:
    """Mixin of test cases that each start the editor in `personality`."""
    personality = None

    def setUp(self):
        self.ed = Editor(personality=self.personality)
        self.addCleanup(self.ed.close)
        self.t = self.ed.start()

    def key_help(self):
        return "".join(self.t.row_text(y)[38:] for y in (1, 2, 3))
