"""Shared bits of the end-to-end tests of the radio link: a program folder
with the stand-in clone driver, a simulated radio in a folder of its own,
the driver's log of argument vectors, and the editor started and ready."""
import json
import os
import shutil
import tempfile

from editor_support import OPENING_TEXT, settings_file, wait_ready
from kp_terminal import Terminal, program_folder

SETTINGS = "KP5730.ENV"


def resource_text(prog, key, line=0):
    """Body line `line` of a section of the program folder's KP5730.OVL,
    attribute codes removed and blanks trimmed."""
    with open(os.path.join(prog, "KP5730.OVL"), "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    at = lines.index("#" + key)
    text = lines[at + 1 + line]
    out, i = "", 0
    while i < len(text):
        if text[i] == "`" and i + 1 < len(text):
            if text[i + 1] == "`":
                out += "`"
            i += 2
            continue
        out += text[i]
        i += 1
    return out.strip()


def replace_section(prog, key, body):
    """The body of one section of the program folder's KP5730.OVL replaced."""
    path = os.path.join(prog, "KP5730.OVL")
    with open(path, "rb") as f:
        text = f.read()
    head = b"#" + key.encode() + b"\r\n"
    start = text.index(head) + len(head)
    end = text.index(b"\r\n#", start) + 2
    with open(path, "wb") as f:
        f.write(text[:start] + body + text[end:])


def parse_clone_text(text):
    """(line 1, line 2, the 256 bytes) of a clone data or exchange file."""
    lines = text.replace("\r\n", "\n").split("\n")
    memory = bytearray(256)
    for line in lines[2:]:
        if len(line) < 6 or line.startswith("#"):
            continue
        address, count = int(line[0:4], 16), int(line[4:6], 16)
        for i in range(count):
            memory[address + i] = int(line[6 + 2 * i:8 + 2 * i], 16)
    return lines[0], lines[1], bytes(memory)


def clone_text(memory, line_1="20780001", comment=" " * 16):
    """A clone data file of the 256 bytes."""
    out = [line_1, "#" + comment]
    for a in range(0, 256, 16):
        out.append("%04X10" % a + "".join("%02X" % b for b in memory[a:a + 16]))
    return "\r\n".join(out) + "\r\n"


def freq_bytes(mhz_text):
    """The stored bytes of a frequency: thirds of a kilohertz, packed decimal."""
    whole, _, decimals = mhz_text.partition(".")
    tens_of_hz = int(whole) * 100000 + int((decimals + "00000")[:5])
    thirds = (tens_of_hz * 3 + 50) // 100  # 10 Hz units to thirds of a kHz
    digits = "%06d" % (thirds % 1000000)
    return bytes(int(digits[i:i + 2], 16) for i in (0, 2, 4))


class Radio:
    """A folder of simulated radios for the stand-in driver, one per port."""

    def __init__(self, testcase, prog):
        self.folder = tempfile.mkdtemp(prefix="kp-radio-")
        testcase.addCleanup(shutil.rmtree, self.folder, True)
        self.prog = prog

    def path(self, port, ext):
        return os.path.join(self.folder, "COM%d.%s" % (port, ext))

    def set_identity(self, port=1, **fields):
        with open(self.path(port, "ID"), "w") as f:
            for key, value in fields.items():
                f.write("%s=%s\n" % (key, value))

    def initial_memory(self):
        with open(os.path.join(self.prog, "KP5730IN.ICF"), "rb") as f:
            return parse_clone_text(f.read().decode("ascii"))[2]

    def set_memory(self, memory, port=1, comment=None):
        """The radio's memory; `comment` goes into its comment bytes E0..EF."""
        memory = bytearray(memory)
        if comment is not None:
            memory[0xE0:0xF0] = comment.ljust(16)[:16].encode("ascii")
        text = clone_text(memory, comment=memory[0xE0:0xF0].decode("ascii"))
        with open(self.path(port, "ICF"), "wb") as f:
            f.write(text.encode("ascii"))

    def memory(self, port=1):
        with open(self.path(port, "ICF"), "rb") as f:
            return parse_clone_text(f.read().decode("ascii"))[2]


def write_settings_file(prog, port_choice=0):
    """The settings file the editor writes with its defaults, with the
    serial port field set."""
    settings_file(prog, port_choice=port_choice)


class Editor:
    """The editor in a fresh program folder, with its own simulated radio.
    port_choice: a settings file with that port (0 COM1, 1 COM2) first;
    options: the text of KP5730.OPT; env: more of the environment."""

    def __init__(self, testcase, args=(), fail=None, radio_setup=None, cols=80, rows=25,
                 wait_ready=True, data_files=None, port_choice=None, resources=None,
                 options=None, env=None):
        self.testcase = testcase
        self.prog = program_folder()
        testcase.addCleanup(shutil.rmtree, self.prog, True)
        for key, body in (resources or {}).items():
            replace_section(self.prog, key, body)
        if port_choice is not None:
            write_settings_file(self.prog, port_choice)
        if options is not None:
            with open(os.path.join(self.prog, "KP5730.OPT"), "w") as f:
                f.write(options)
        self.radio = Radio(testcase, self.prog)
        if radio_setup:
            radio_setup(self.radio)
        self.log = os.path.join(self.radio.folder, "runs.log")
        env_more = env or {}
        env = {"KP5730CL_RADIO_DIR": self.radio.folder, "KP5730CL_LOG": self.log}
        if fail:
            env["KP5730CL_FAIL"] = fail
        env.update(env_more)
        self.t = Terminal([os.path.join(self.prog, "kp5730")] + list(args), cols=cols, rows=rows,
                          env=env)
        # Data files for the data folder; None stands for a copy of the initial image.
        for name, content in (data_files or {}).items():
            if content is None:
                with open(os.path.join(self.prog, "KP5730IN.ICF"), "rb") as f:
                    content = f.read()
            with open(os.path.join(self.t.data_dir, name), "wb") as f:
                f.write(content)
        self.t.start()
        testcase.addCleanup(self.t.close)
        if wait_ready:
            self.wait_ready()

    def wait_ready(self):
        wait_ready(self.t)

    def text(self, key, line=0):
        return resource_text(self.prog, key, line)

    def runs(self):
        """The argument vectors the driver was run with, in order."""
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [json.loads(line) for line in f if line.strip()]

    def jobs(self):
        return [next((a[1:3] for a in argv if a.startswith("/J")), "?") for argv in self.runs()]

    def wait_message(self, key, timeout=20):
        text = self.text(key)
        self.t.wait_for(lambda: text in self.t.row_text(self.t.rows - 1), timeout=timeout,
                        message="the message %r (%s)" % (key, text))

    def wait_shown(self, key, line=0, timeout=20):
        text = self.text(key, line)
        self.t.wait_for(lambda: text in self.t.text(), timeout=timeout,
                        message="the text of %r (%s)" % (key, text))

    def close_alert(self, key):
        """Esc until the box of `key` has gone (a waiting message takes a key too)."""
        text = self.text(key)
        for _ in range(3):
            if text not in self.t.text():
                break
            self.t.key("Esc")
            try:
                self.t.wait_for(lambda: text not in self.t.text(), timeout=2)
            except AssertionError:
                pass
        self.t.settle()
        self.testcase.assertNotIn(text, self.t.text(), "the box of %r closed" % key)

    def settings(self):
        with open(os.path.join(self.prog, SETTINGS), "rb") as f:
            return f.read()
