"""Drive a program in a pseudo-terminal and read back what it shows.

The program runs on a pty of a chosen size and TERM; its output goes
through pyte (an independent terminal emulator) and can be read back cell
by cell: characters, colours, the cursor, the normal and the alternate
screen.  The harness plays the terminal: it answers the queries a plain or
a kitty-capable terminal answers, and types keys the way such a terminal
sends them.

    from kp_terminal import Terminal, program_folder

    with Terminal([binary], cols=80, rows=25, personality="xterm") as t:
        t.wait_for_text("Key:")
        t.key("Alt+F")
        t.wait_for(lambda: "2100" in t.row_text(14))
        assert t.cell(10, 11).attr == 0x0C
        t.key("Ctrl+Q")
        assert t.wait_exit() == 0
        assert "ended" in t.normal_text()

Personalities (what the terminal answers and how it types):
    "xterm"  answers device attributes, cursor position reports and mode
             reports (DECRQM) for the private modes it knows, and keeps
             saved modes (XTSAVE/XTRESTORE); keys in xterm's encoding (Alt
             as an ESC prefix).
    "kitty"  also answers the kitty keyboard query and synchronized-output
             mode report; once the program pushed kitty flags, keys come as
             kitty events, with press and release of Shift, Ctrl and Alt.
    "silent" answers nothing (a terminal that ignores queries).

The model also keeps what a test of "the terminal as it was found" needs:
`modes` (private modes, starting from `initial_modes`), `normal_erases`
(erases and resets that reached the normal screen), `alternate_left_blank`
(whether the alternate screen was blank each time it was left) and `osc`
(the payloads of the OSC sequences, such as palette changes).

Key names for key()/keys(): "F1".."F12", "Up", "Down", "Left", "Right",
"Home", "End", "Ins", "Del", "PgUp", "PgDn", "Esc", "Enter", "Tab",
"Backspace", "Space", a single character, each optionally prefixed by
any of "Shift+", "Ctrl+", "Alt+" ("Shift+PgDn", "Alt+F", "Ctrl+Left").

pyte 0.8 cannot parse everything a modern program sends, so the harness
filters the stream first: it keeps the alternate screen, cursor shape,
kitty flag stacks and modes itself, rewrites SGR so that bright colours
survive, and drops sequences pyte would print as text.

Terminal(argv, cols, rows, term, personality, env, cwd, home, colours,
esc_ms, screen_size, initial_modes, user): env adds to a small clean environment (PATH, HOME,
TERM, LANG, KP_ESC_TIMEOUT); cwd is the data folder the program starts
in; colours says how to read attributes back ("16", "8" or "linux",
from TERM when not given); screen_size gives pyte a size of its own, to
try a pty that reports none (cols=rows=0); initial_modes gives private
modes as the user had them before the program started ({1036: True});
user = (uid, gid) runs the program as that user (tests of permissions
when the tests run as root).

Folders: program_folder() copies the files of build/prog (or chosen
files) into a fresh temporary folder; a Terminal gets a temporary HOME and
data folder unless given ones.  Nothing here sleeps a fixed time to wait for
the program: wait_for*() poll with a deadline.
"""

import codecs
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import tempfile
import termios
import threading
import time

import pyte
import pyte.graphics

BUILD_DIR = os.environ.get("KP_BUILD_DIR", os.path.join(os.getcwd(), "build"))
PROGRAM_DIR = os.environ.get("KP_PROGRAM_DIR", os.path.join(BUILD_DIR, "prog"))
TEST_PROGRAM_DIR = os.path.join(BUILD_DIR, "testprogs")

DEFAULT_TIMEOUT = 10.0

# ANSI colour index -> PC colour number: red and blue trade places.
def ansi_to_pc(index):
    low = index & 7
    return ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2) | (index & 8)


_HEX_TO_INDEX = {pyte.graphics.FG_BG_256[i]: i for i in range(16)}


class Cell:
    """One cell as the terminal shows it."""

    def __init__(self, char, fg, bg, bold, blink, colours):
        self.char = char            # the Unicode character shown
        self.fg = fg                # ANSI colour index 0..15, None = default
        self.bg = bg
        self.bold = bold
        self.blink = blink
        self._colours = colours

    @property
    def attr(self):
        """The PC text attribute these colours stand for (default colours
        count as light grey on black)."""
        fg = 7 if self.fg is None else self.fg
        bg = 0 if self.bg is None else self.bg
        pc_fg = ansi_to_pc(fg)
        pc_bg = ansi_to_pc(bg)
        if self._colours == "8" and self.bold:
            pc_fg |= 8
        if self._colours == "linux" and self.blink:
            pc_bg |= 8
        return (pc_bg << 4) | pc_fg

    def __repr__(self):
        return "Cell(%r, attr=%02X)" % (self.char, self.attr)


# --- The stream filter ----------------------------------------------------

_CSI_RE = re.compile(r"\x1b\[([0-?]*)([ -/]*)([@-~])")


class _ScreenState:
    def __init__(self, cols, rows):
        self.screen = pyte.Screen(cols, rows)
        self.stream = pyte.Stream(self.screen)
        self.kitty_stack = []


# Private modes a terminal of the "xterm" personality knows, as the user
# left them: autowrap and the cursor on, focus reports and "meta sends
# Esc" off.
DEFAULT_MODES = {7: True, 25: True, 1004: False, 1036: False}


class TerminalModel:
    """What the terminal shows and which modes the program set."""

    def __init__(self, cols, rows, personality="xterm", colours="16", initial_modes=None):
        self.cols, self.rows = cols, rows
        self.personality = personality
        self.colours = colours
        self.normal = _ScreenState(cols, rows)
        self.alternate = _ScreenState(cols, rows)
        self.active = self.normal
        self.saved_cursor = (0, 0)
        self.cursor_shape = None        # DECSCUSR number or "linux:N"
        self.focus_events = False
        self.modify_other_keys = False
        self.sync_depth = 0
        self.frames = 0                 # completed synchronized frames
        self.bells = 0
        self.replies = []               # bytes to send back to the program
        self._pending = ""
        self._decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self._sgr = {"fg": None, "bg": None, "bold": False, "blink": False, "reverse": False}
        self.frame_log = []             # (bytes, cells changed) per frame
        self._frame_bytes = 0
        self._frame_start = None
        self.record_frames = False
        self.modes = dict(DEFAULT_MODES)
        self.modes.update(initial_modes or {})
        self.saved_modes = {}
        self.normal_erases = []         # ED, EL and RIS seen on the normal screen
        self.alternate_left_blank = []  # per switch back to the normal screen
        self.osc = []                   # OSC payloads, in order

    # Kitty flags in force on the active screen.
    @property
    def kitty_flags(self):
        stack = self.active.kitty_stack
        return stack[-1] if stack else 0

    def feed(self, data):
        text = self._pending + self._decoder.decode(data)
        self._pending = ""
        i = 0
        n = len(text)
        out = []
        while i < n:
            j = text.find("\x1b", i)
            if j < 0:
                self._count(text[i:])
                out.append(text[i:])
                break
            self._count(text[i:j])
            out.append(text[i:j])
            in_frame = self.sync_depth
            consumed = self._escape(text, j, out)
            if consumed == 0:
                self._pending = text[j:]
                break
            if in_frame or self.sync_depth:
                self._frame_bytes += consumed
            i = j + consumed
        self._flush_text(out)

    def _count(self, piece):
        if self.sync_depth and piece:
            self._frame_bytes += len(piece.encode("utf-8", "replace"))

    def _flush_text(self, out):
        chunk = "".join(out)
        out.clear()
        if not chunk:
            return
        self.bells += chunk.count("\x07")
        self.active.stream.feed(chunk)

    def _escape(self, text, j, out):
        """Handles the sequence at text[j]; returns its length, 0 if cut."""
        if j + 1 >= len(text):
            return 0
        c = text[j + 1]
        if c == "[":
            m = _CSI_RE.match(text, j)
            if not m:
                # Cut off or broken: wait for more unless it cannot go on.
                rest = text[j + 2:]
                if all("\x20" <= ch <= "\x3f" for ch in rest) and len(rest) < 64:
                    return 0
                return 2
            self._csi(m.group(1), m.group(2), m.group(3), m.group(0), out)
            return m.end() - j
        if c in "]P_^X":
            # String sequences: up to BEL or ST, never shown.
            k = j + 2
            while k < len(text):
                end = 0
                if text[k] == "\x07":
                    end = k + 1
                elif text[k] == "\x1b" and k + 1 < len(text) and text[k + 1] == "\\":
                    end = k + 2
                if end:
                    if c == "]":
                        self.osc.append(text[j + 2:k])
                    return end - j
                k += 1
            return 0
        if c == "c" and self.active is self.normal:
            self.normal_erases.append("RIS")
        out.append(text[j:j + 2])
        return 2

    def _csi(self, params, inter, final, whole, out):
        private = params[:1] if params[:1] in "?<=>" and params else ""
        body = params[len(private):]
        nums = [int(p) if p.isdigit() else 0 for p in body.split(";")] if body else []
        if private == "?" and final in "sr" and not inter:
            # XTSAVE / XTRESTORE, in terminals that keep saved modes.
            if self.personality == "silent":
                return
            for mode in nums:
                if final == "s" and mode in self.modes:
                    self.saved_modes[mode] = self.modes[mode]
                elif final == "r" and mode in self.saved_modes:
                    self._csi("?%d" % mode, "", "h" if self.saved_modes[mode] else "l",
                              "\x1b[?%d%s" % (mode, "h" if self.saved_modes[mode] else "l"), out)
            return
        if final in "JK" and not private and self.active is self.normal:
            self.normal_erases.append(whole)
        if private == "?" and final in "hl" and not inter:
            keep = []
            for mode in nums:
                self.modes[mode] = final == "h"
            for mode in nums:
                if mode in (1049, 1047, 47):
                    self._flush_text(out)
                    self._switch(final == "h", mode == 1049)
                elif mode == 2026:
                    self._flush_text(out)
                    self._sync(final == "h")
                elif mode == 1004:
                    self.focus_events = final == "h"
                elif mode in (1036,):
                    pass
                else:
                    keep.append(str(mode))
            if keep:
                out.append("\x1b[?" + ";".join(keep) + final)
            return
        if final == "q" and inter == " ":
            self.cursor_shape = nums[0] if nums else 0
            return
        if private == "?" and final == "c":
            self.cursor_shape = "linux:%d" % (nums[0] if nums else 0)
            return
        if final == "c" and not private and not inter:
            if self.personality in ("xterm", "kitty"):
                self.replies.append(b"\x1b[?62;22c")
            return
        if final == "n" and not private and nums == [6]:
            self._flush_text(out)
            if self.personality != "silent":
                cur = self.active.screen.cursor
                self.replies.append(("\x1b[%d;%dR" % (cur.y + 1, min(cur.x, self.cols - 1) + 1)).encode())
            return
        if final == "u" and private in ("?", ">", "<", "="):
            if self.personality != "kitty":
                return
            stack = self.active.kitty_stack
            if private == "?":
                self.replies.append(("\x1b[?%du" % self.kitty_flags).encode())
            elif private == ">":
                stack.append(nums[0] if nums else 0)
                del stack[:-8]
            elif private == "<":
                for _ in range(nums[0] if nums and nums[0] > 0 else 1):
                    if stack:
                        stack.pop()
            elif private == "=":
                flags = nums[0] if nums else 0
                if stack:
                    stack[-1] = flags
                else:
                    stack.append(flags)
            return
        if final == "p" and inter == "$":
            if self.personality in ("xterm", "kitty") and private == "?" and nums:
                mode = nums[0]
                if mode == 2026:
                    state = 2 if self.personality == "kitty" else 0
                elif mode in self.modes:
                    state = 1 if self.modes[mode] else 2
                else:
                    state = 0
                self.replies.append(("\x1b[?%d;%d$y" % (mode, state)).encode())
            return
        if private == ">" and final == "m":
            self.modify_other_keys = bool(len(nums) > 1 and nums[0] == 4 and nums[1])
            return
        if final == "m" and not private and not inter:
            out.append(self._rewrite_sgr(nums if body else [0]))
            return
        if private or inter or final in "su":
            return          # nothing pyte needs, and some it would print
        out.append(whole)

    def _rewrite_sgr(self, nums):
        s = self._sgr
        i = 0
        while i < len(nums):
            n = nums[i]
            if n == 0:
                s.update(fg=None, bg=None, bold=False, blink=False, reverse=False)
            elif n == 1:
                s["bold"] = True
            elif n == 22:
                s["bold"] = False
            elif n in (5, 6):
                s["blink"] = True
            elif n == 25:
                s["blink"] = False
            elif n == 7:
                s["reverse"] = True
            elif n == 27:
                s["reverse"] = False
            elif 30 <= n <= 37:
                s["fg"] = n - 30
            elif n == 39:
                s["fg"] = None
            elif 40 <= n <= 47:
                s["bg"] = n - 40
            elif n == 49:
                s["bg"] = None
            elif 90 <= n <= 97:
                s["fg"] = n - 90 + 8
            elif 100 <= n <= 107:
                s["bg"] = n - 100 + 8
            elif n in (38, 48) and i + 2 < len(nums) and nums[i + 1] == 5:
                s["fg" if n == 38 else "bg"] = nums[i + 2] if nums[i + 2] < 16 else None
                i += 2
            i += 1
        parts = ["0"]
        if s["fg"] is not None:
            parts.append("38;5;%d" % s["fg"])
        if s["bg"] is not None:
            parts.append("48;5;%d" % s["bg"])
        if s["bold"]:
            parts.append("1")
        if s["blink"]:
            parts.append("9")       # pyte has no blink: strikethrough carries it
        if s["reverse"]:
            parts.append("7")
        return "\x1b[" + ";".join(parts) + "m"

    def _switch(self, to_alternate, save_cursor):
        if to_alternate and self.active is self.normal:
            cur = self.normal.screen.cursor
            if save_cursor:
                self.saved_cursor = (cur.x, cur.y)
            self.alternate.screen.reset()
            self.alternate.kitty_stack = []
            self.active = self.alternate
        elif not to_alternate and self.active is self.alternate:
            buf = self.alternate.screen.buffer
            self.alternate_left_blank.append(all(
                buf[y][x].data == " " and buf[y][x].bg == "default"
                for y in range(self.rows) for x in range(self.cols)))
            self.active = self.normal
            if save_cursor:
                x, y = self.saved_cursor
                self.normal.screen.cursor_position(y + 1, x + 1)

    def _snapshot(self):
        buf = self.active.screen.buffer
        return [[(buf[y][x].data, buf[y][x].fg, buf[y][x].bg, buf[y][x].bold,
                  buf[y][x].strikethrough) for x in range(self.cols)] for y in range(self.rows)]

    def _sync(self, begin):
        if begin:
            self.sync_depth = 1
            self._frame_bytes = 0
            if self.record_frames:
                self._frame_start = self._snapshot()
        else:
            self.sync_depth = 0
            self.frames += 1
            if self.record_frames and self._frame_start is not None:
                after = self._snapshot()
                changed = sum(1 for y in range(self.rows) for x in range(self.cols)
                              if after[y][x] != self._frame_start[y][x])
                self.frame_log.append((self._frame_bytes, changed))
                self._frame_start = None

    def resize(self, cols, rows):
        self.cols, self.rows = cols, rows
        for st in (self.normal, self.alternate):
            st.screen.resize(rows, cols)


# --- Key encodings --------------------------------------------------------

_MODS = {"Shift": 1, "Alt": 2, "Ctrl": 4}
_LETTER_KEYS = {"Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H", "End": "F"}
_TILDE_KEYS = {"Ins": 2, "Del": 3, "PgUp": 5, "PgDn": 6, "F5": 15, "F6": 17, "F7": 18,
               "F8": 19, "F9": 20, "F10": 21, "F11": 23, "F12": 24}
_SS3_KEYS = {"F1": "P", "F2": "Q", "F3": "R", "F4": "S"}
_KITTY_MOD_KEYS = {"Shift": 57441, "Ctrl": 57442, "Alt": 57443}
_SIMPLE = {"Esc": 27, "Enter": 13, "Tab": 9, "Backspace": 127, "Space": 32}


def parse_key(name):
    """"Shift+Ctrl+Left" -> ({"Shift", "Ctrl"}, "Left")."""
    mods = set()
    parts = name.split("+")
    while len(parts) > 1 and parts[0] in _MODS:
        mods.add(parts.pop(0))
    return mods, "+".join(parts)


def xterm_bytes(name):
    mods, key = parse_key(name)
    m = 1 + sum(_MODS[x] for x in mods)
    if key in _LETTER_KEYS:
        return ("\x1b[" + _LETTER_KEYS[key] if m == 1 else "\x1b[1;%d%s" % (m, _LETTER_KEYS[key])).encode()
    if key in _SS3_KEYS:
        return ("\x1bO" + _SS3_KEYS[key] if m == 1 else "\x1b[1;%d%s" % (m, _SS3_KEYS[key])).encode()
    if key in _TILDE_KEYS:
        n = _TILDE_KEYS[key]
        return ("\x1b[%d~" % n if m == 1 else "\x1b[%d;%d~" % (n, m)).encode()
    if key == "Tab" and mods == {"Shift"}:
        return b"\x1b[Z"
    if key in _SIMPLE:
        ch = chr(_SIMPLE[key])
        if key == "Enter" and "Ctrl" in mods:
            ch = "\n"
        return (("\x1b" if "Alt" in mods else "") + ch).encode()
    if len(key) == 1:
        ch = key
        if "Ctrl" in mods and ch.isalpha():
            ch = chr(ord(ch.lower()) - 96)
        elif "Shift" in mods:
            ch = ch.upper()
        return (("\x1b" if "Alt" in mods else "") + ch).encode()
    raise ValueError("unknown key " + name)


def kitty_bytes(name, flags):
    """Press and release of the key as kitty sends them with `flags`
    (all keys as escapes, events and text assumed when their flags are
    set), the modifier keys pressed before and released after."""
    if not flags & 8:
        return xterm_bytes(name)
    mods, key = parse_key(name)
    m = 1 + sum(_MODS[x] for x in mods)
    events = bool(flags & 2)
    order = [x for x in ("Ctrl", "Alt", "Shift") if x in mods]
    seq = []
    held = 0
    if events:
        for x in order:
            held += _MODS[x]
            seq.append("\x1b[%d;%du" % (_KITTY_MOD_KEYS[x], 1 + held))
    if key in _LETTER_KEYS or key in ("F1", "F2", "F4"):
        f = _LETTER_KEYS.get(key) or _SS3_KEYS[key]
        press = "\x1b[1;%d%s" % (m, f) if m > 1 else "\x1b[" + f
        release = "\x1b[1;%d:3%s" % (m, f)
    elif key in _TILDE_KEYS or key == "F3":
        n = 13 if key == "F3" else _TILDE_KEYS[key]
        press = "\x1b[%d;%d~" % (n, m) if m > 1 else "\x1b[%d~" % n
        release = "\x1b[%d;%d:3~" % (n, m)
    elif key in _SIMPLE and key != "Space":
        code = _SIMPLE[key]
        press = "\x1b[%d;%du" % (code, m) if m > 1 else "\x1b[%du" % code
        release = "\x1b[%d;%d:3u" % (code, m)
    elif key == "Space" or len(key) == 1:
        ch = " " if key == "Space" else key
        code = ord(ch.lower())
        text = ch.upper() if "Shift" in mods else ch
        shifted = ":%d" % ord(text) if text != ch.lower() and flags & 4 else ""
        with_text = flags & 16 and not (mods & {"Ctrl", "Alt"})
        press = "\x1b[%d%s;%d%su" % (code, shifted, m, (";%d" % ord(text)) if with_text else "")
        release = "\x1b[%d;%d:3u" % (code, m)
    else:
        raise ValueError("unknown key " + name)
    seq.append(press)
    if events:
        seq.append(release)
        for x in reversed(order):
            held -= _MODS[x]
            seq.append("\x1b[%d;%d:3u" % (_KITTY_MOD_KEYS[x], 1 + held))
    return "".join(seq).encode()


# --- Folders --------------------------------------------------------------

def program_folder(files=None, source=None, parent=None):
    """A fresh temporary folder holding copies of the files of build/prog
    (or of `source`), or only the names listed in `files`; files given as
    {name: bytes} are written as they are."""
    folder = tempfile.mkdtemp(prefix="kp-prog-", dir=parent)
    source = source or PROGRAM_DIR
    if isinstance(files, dict):
        for name, content in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
        return folder
    names = files if files is not None else (os.listdir(source) if os.path.isdir(source) else [])
    for name in names:
        src = os.path.join(source, name)
        if os.path.isfile(src):
            shutil.copy2(src, os.path.join(folder, name))
    return folder


# --- The environment ------------------------------------------------------

def sanitizer_env():
    """The sanitizers' options of the tests' own environment, for the
    program's small clean one."""
    return {key: os.environ[key] for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
            if key in os.environ}


# --- The terminal ---------------------------------------------------------

class ExitTimeout(AssertionError):
    pass


class Terminal:
    """A program on a pseudo-terminal, seen through pyte."""

    def __init__(self, argv, cols=80, rows=25, term="xterm-256color", personality="xterm",
                 env=None, cwd=None, home=None, colours=None, esc_ms=30, screen_size=None,
                 initial_modes=None, user=None):
        self.argv = list(argv)
        self.user = user
        self.cols, self.rows = cols, rows
        # What pyte shows; differs from the pty's size only to try a pty
        # that reports no size at all.
        model_cols, model_rows = screen_size or (cols, rows)
        self.term = term
        self.personality = personality
        self.esc_ms = esc_ms
        if colours is None:
            colours = "linux" if term.startswith("linux") else "16"
        self.model = TerminalModel(model_cols, model_rows, personality, colours, initial_modes)
        self._tmp = tempfile.mkdtemp(prefix="kp-term-")
        self.home = home or os.path.join(self._tmp, "home")
        self.data_dir = cwd or os.path.join(self._tmp, "data")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.data_dir, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "TERM": term,
            "LANG": "C.UTF-8",
            "KP_ESC_TIMEOUT": str(esc_ms),
        }
        self.env.update(sanitizer_env())
        if env:
            self.env.update(env)
        self.pid = None
        self.status = None
        self.raw_log = bytearray()
        self.output_times = []          # (time, byte count) of each read
        self._lock = threading.RLock()
        self._changed = threading.Condition(self._lock)
        self._last_output = time.monotonic()
        self._last_esc = 0.0
        self._reader = None
        self._closing = False

    # Lifecycle

    def start(self):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", self.rows, self.cols, 0, 0))
        pid = os.fork()
        if pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.close(master)
                os.close(slave)
                os.chdir(self.data_dir)
                if self.user:
                    os.setgroups([])
                    os.setgid(self.user[1])
                    os.setuid(self.user[0])
                os.execve(self.argv[0], self.argv, self.env)
            finally:
                os._exit(127)
        self.pid = pid
        self.master, self.slave = master, slave
        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()
        return self

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.pid is not None and self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._reap(5)
        self._closing = True
        for fd in (getattr(self, "slave", None), getattr(self, "master", None)):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        if self._reader:
            self._reader.join(2)
        shutil.rmtree(self._tmp, ignore_errors=True)

    def _read_loop(self):
        while not self._closing:
            try:
                r, _, _ = select.select([self.master], [], [], 0.05)
            except (OSError, ValueError):
                return
            if not r:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            now = time.monotonic()
            with self._lock:
                self.raw_log += data
                self.output_times.append((now, len(data)))
                self.model.feed(data)
                replies, self.model.replies = self.model.replies, []
                self._last_output = now
                self._changed.notify_all()
            for reply in replies:
                self._write(reply)

    def _write(self, data):
        try:
            os.write(self.master, data)
        except OSError:
            pass

    def _reap(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                return True
            time.sleep(0.01)
        return False

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end; its exit code (negative: signal)."""
        if self.status is None and not self._reap(timeout):
            raise ExitTimeout("program did not exit\n" + self.dump())
        self.settle(quiet=0.05, timeout=2)
        if os.WIFSIGNALED(self.status):
            return -os.WTERMSIG(self.status)
        return os.WEXITSTATUS(self.status)

    def running(self):
        if self.status is not None:
            return False
        pid, status = os.waitpid(self.pid, os.WNOHANG)
        if pid:
            self.status = status
            return False
        return True

    def signal(self, sig):
        os.kill(self.pid, sig)

    def resize(self, cols, rows):
        with self._lock:
            self.cols, self.rows = cols, rows
            self.model.resize(cols, rows)
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)

    # Typing

    def send(self, data):
        """Raw bytes, as they are."""
        if isinstance(data, str):
            data = data.encode()
        self._pace_after_esc(data)
        self._write(data)

    def _pace_after_esc(self, data):
        # After a lone ESC the next bytes must come later than the Esc
        # timeout, or program and terminal would both see Alt+key.
        gap = self.esc_ms * 3 / 1000.0
        wait = self._last_esc + gap - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self._last_esc = time.monotonic() if data == b"\x1b" else 0.0

    def key_bytes(self, name):
        if self.personality == "kitty" and self.model.kitty_flags:
            return kitty_bytes(name, self.model.kitty_flags)
        return xterm_bytes(name)

    def key(self, name):
        """One key by name (see the module docstring)."""
        self.send(self.key_bytes(name))

    def keys(self, *names):
        for name in names:
            self.key(name)

    def type(self, text):
        """Text typed key by key (kitty terminals send each as events)."""
        if self.personality == "kitty" and self.model.kitty_flags & 8:
            for ch in text:
                name = ("Shift+" + ch.lower()) if ch.isupper() else ("Space" if ch == " " else ch)
                self.send(kitty_bytes(name, self.model.kitty_flags))
        else:
            self.send(text.encode())

    def paste(self, text):
        """Text arriving all at once, as a paste or a slow link delivers it."""
        self.send(text.encode())

    # Reading

    def wait_for(self, predicate, timeout=DEFAULT_TIMEOUT, message="condition"):
        """Polls `predicate` (called under the screen lock) until it is true."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                if predicate():
                    return True
                if (self.status is not None or not self.running()) and \
                        time.monotonic() - self._last_output > 0.5:
                    raise AssertionError("program ended (status %r) before %s\n%s"
                                         % (self.status, message, self.dump()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("timed out waiting for %s\n%s" % (message, self.dump()))
                self._changed.wait(min(left, 0.05))

    def wait_for_text(self, text, timeout=DEFAULT_TIMEOUT, row=None):
        if row is None:
            return self.wait_for(lambda: text in self.text(), timeout, repr(text))
        return self.wait_for(lambda: text in self.row_text(row), timeout, repr(text))

    def settle(self, quiet=0.15, timeout=DEFAULT_TIMEOUT):
        """Waits until the program has written nothing for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self._lock:
                idle = time.monotonic() - self._last_output
            if idle >= quiet:
                return True
            time.sleep(min(quiet - idle, 0.05) + 0.001)
        return False

    def _screen(self, which=None):
        if which == "normal":
            return self.model.normal.screen
        if which == "alternate":
            return self.model.alternate.screen
        return self.model.active.screen

    def row_text(self, row, screen=None):
        with self._lock:
            s = self._screen(screen)
            line = s.buffer[row]
            return "".join(line[x].data for x in range(s.columns))

    def text(self, screen=None):
        with self._lock:
            s = self._screen(screen)
            return "\n".join(self.row_text(y, screen) for y in range(s.lines))

    def normal_text(self):
        return self.text("normal")

    def cell(self, x, y, screen=None):
        with self._lock:
            ch = self._screen(screen).buffer[y][x]
            return Cell(ch.data, _colour(ch.fg), _colour(ch.bg), ch.bold, ch.strikethrough,
                        self.model.colours)

    def cursor(self, screen=None):
        """(x, y, visible) of the active (or named) screen's cursor."""
        with self._lock:
            cur = self._screen(screen).cursor
            return cur.x, cur.y, not cur.hidden

    @property
    def cursor_shape(self):
        return self.model.cursor_shape

    @property
    def on_alternate_screen(self):
        return self.model.active is self.model.alternate

    def tty_modes(self):
        """The pty's termios local flags: (canonical, echo)."""
        lflag = termios.tcgetattr(self.slave)[3]
        return bool(lflag & termios.ICANON), bool(lflag & termios.ECHO)

    def dump(self):
        with self._lock:
            which = "alternate" if self.on_alternate_screen else "normal"
            return "--- %s screen ---\n%s\n---" % (which, self.text())


def _colour(value):
    if value == "default":
        return None
    return _HEX_TO_INDEX.get(value)
