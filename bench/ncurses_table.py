"""The editor beside an ncurses program that draws the editor's own frames.

For every scenario the editor runs three times on a pseudo-terminal with
the same keys: once under strace, whose record of each write() to the
terminal gives the frames exactly as the editor drew them; once plainly,
for its bytes and times; and the ncurses replay (bench/ncurses_replay)
once, drawing those same frames cell for cell, with the same colours, one
step of frames per key. Idle wake-ups and CPU come from /proc, side by
side with nano and vim where they are installed.
"""
import os
import re
import shutil
import statistics
import tempfile
import time

import kp_terminal
from kp_terminal import Terminal, TerminalModel, program_folder, xterm_bytes

OPENING = "Channels, settings"
# The editor's start-up is complete once nothing is written for this long
# (the opening box's own timer closes it after a second or more).
STARTUP_QUIET = 0.5
KEY_QUIET = 0.25

SCENARIOS = [
    ("down", ["Down"] * 30 + ["Up"] * 30),
    ("screens", ["Shift+PgDn", "Shift+PgUp"] * 3),
    ("typing", list("136.975") + ["Enter"]),
]


def source_dir():
    return os.environ.get("KP_SOURCE_DIR", os.path.join(os.path.dirname(__file__), ".."))


def replay_program():
    path = os.path.join(kp_terminal.BUILD_DIR, "bench", "ncurses_replay")
    return path if os.access(path, os.X_OK) else None


# --- Running a program through the steps ------------------------------------

class Step:
    def __init__(self, trigger):
        self.trigger = trigger      # None: start; "opening": the box closes; else a key
        self.bytes = 0
        self.first_ms = None        # trigger to the first byte written
        self.last_ms = None         # trigger to the last byte written


def output_since(t, seen):
    with t._lock:
        chunks = t.output_times[seen:]
    return chunks


def measure(t, step, sent, seen):
    chunks = output_since(t, seen)
    step.bytes = sum(n for _, n in chunks)
    if chunks:
        step.first_ms = (chunks[0][0] - sent) * 1000.0
        step.last_ms = (chunks[-1][0] - sent) * 1000.0


def settle_after(t, seen, quiet, timeout=10):
    """Waits for output after the call that came before (at most a second)
    and then until the output has been quiet for `quiet` seconds."""
    try:
        t.wait_for(lambda: len(t.output_times) > seen, timeout=1.0)
    except AssertionError:
        return
    t.settle(quiet=quiet, timeout=timeout)


def run_steps(t, keys, editor):
    """Starts `t`, lets it draw its start-up and then sends the keys one by
    one, each after the output of the one before has settled. For the
    editor the opening box's closing is a step of its own; the replay is
    told to draw that step by one byte of input."""
    steps = [Step(None), Step("opening")] + [Step(k) for k in keys]
    started = time.monotonic()
    t.start()
    settle_after(t, 0, STARTUP_QUIET, timeout=20)
    measure(t, steps[0], started, 0)
    with t._lock:
        seen = len(t.output_times)
    sent = time.monotonic()
    if editor:
        t.wait_for(lambda: OPENING not in t.text(), timeout=20, message="the opening box closing")
    else:
        t.send(b"o")
    settle_after(t, seen, KEY_QUIET)
    measure(t, steps[1], sent, seen)
    for step in steps[2:]:
        with t._lock:
            seen = len(t.output_times)
        sent = time.monotonic()
        t.key(step.trigger)
        settle_after(t, seen, KEY_QUIET)
        measure(t, step, sent, seen)
    return steps


def peak_memory_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def editor_terminal(prog, argv_prefix=()):
    return Terminal(list(argv_prefix) + [os.path.join(prog, "kp5730")], cols=80, rows=25)


# --- Frames from strace -------------------------------------------------------

_CALL_RE = re.compile(r'^(?:\d+\s+)?(\d+\.\d+) (openat|read|write)\((.*)\) = (-?\d+)')
_HEX_RE = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')


def _hex_string(text):
    m = _HEX_RE.search(text)
    if not m:
        return b""
    return bytes(int(h, 16) for h in m.group(1).split("\\x")[1:])


def traced_calls(log_path):
    """(time, kind, data) of the terminal's reads and writes, in order."""
    tty_fds = set()
    calls = []
    with open(log_path) as f:
        for line in f:
            m = _CALL_RE.match(line)
            if not m:
                continue
            when, name, args, result = float(m.group(1)), m.group(2), m.group(3), int(m.group(4))
            if name == "openat":
                if _hex_string(args) == b"/dev/tty" and result >= 0:
                    tty_fds.add(result)
                continue
            fd = int(args.split(",", 1)[0])
            if fd in tty_fds and result > 0:
                calls.append((when, name, _hex_string(args)[:result]))
    return calls


def split_steps(calls, keys):
    """The writes of each step: start-up, the opening box closing (the
    writes after the first pause), then one step per key, which begins at
    the read that brought the key."""
    key_bytes = [xterm_bytes(k) for k in keys]
    steps = [[], []]
    k = 0
    last = None
    for when, kind, data in calls:
        if kind == "read":
            if k < len(key_bytes) and data.startswith(key_bytes[k]):
                steps.append([])
                k += 1
            continue
        if k == 0:
            paused = last is not None and when - last > STARTUP_QUIET
            steps[1 if steps[1] or paused else 0].append(data)
        else:
            steps[-1].append(data)
        last = when
    return steps


def cursor_mode(model):
    cur = model.active.screen.cursor
    if cur.hidden:
        return 0
    shape = model.cursor_shape
    return 2 if shape in (1, 2, "linux:6") else 1


def frame_text(model):
    screen = model.active.screen
    rows = []
    for y in range(screen.lines):
        line = screen.buffer[y]
        cells = []
        for x in range(screen.columns):
            ch = line[x]
            fg = kp_terminal._colour(ch.fg)
            bg = kp_terminal._colour(ch.bg)
            code = ord(ch.data) if ch.data else 32
            cells.append("%x %d %d" % (code, -1 if fg is None else fg, -1 if bg is None else bg))
        rows.append(" ".join(cells))
    cur = screen.cursor
    x = min(cur.x, screen.columns - 1)
    return "frame %d %d %d\n%s\n" % (x, cur.y, cursor_mode(model), "\n".join(rows))


def write_frames(steps, path, cols=80, rows=25):
    """The frames the terminal showed after each write, step by step."""
    model = TerminalModel(cols, rows, "xterm", "16")
    previous = None
    with open(path, "w") as out:
        out.write("KPFRAMES %d %d\n" % (cols, rows))
        for writes in steps:
            frames = []
            for data in writes:
                model.feed(data)
                model.replies.clear()
                if model.active is not model.alternate:
                    continue
                text = frame_text(model)
                if text != previous:
                    frames.append(text)
                    previous = text
            out.write("step %d\n" % len(frames))
            for text in frames:
                out.write(text)
    return path


def capture_frames(keys, folder):
    os.makedirs(folder, exist_ok=True)
    prog = program_folder()
    log = os.path.join(folder, "strace.log")
    try:
        t = editor_terminal(prog, ["/usr/bin/strace", "-f", "-ttt", "-xx", "-s", "1000000",
                                   "-e", "trace=openat,read,write", "-o", log])
        try:
            run_steps(t, keys, editor=True)
        finally:
            t.close()
    finally:
        shutil.rmtree(prog, ignore_errors=True)
    steps = split_steps(traced_calls(log), keys)
    return write_frames(steps, os.path.join(folder, "frames.txt"))


# --- The scenarios ---------------------------------------------------------------

def run_editor(keys):
    prog = program_folder()
    try:
        t = editor_terminal(prog)
        try:
            steps = run_steps(t, keys, editor=True)
            memory = peak_memory_kb(t.pid)
        finally:
            t.close()
    finally:
        shutil.rmtree(prog, ignore_errors=True)
    return steps, memory


def run_replay(frames, keys, final_only=False):
    argv = [replay_program(), frames] + (["--final-only"] if final_only else [])
    t = Terminal(argv, cols=80, rows=25)
    try:
        steps = run_steps(t, keys, editor=False)
        memory = peak_memory_kb(t.pid)
    finally:
        t.close()
    return steps, memory


def select(steps, names):
    return [s for s in steps[2:] if s.trigger in names]


def total_bytes(steps):
    return sum(s.bytes for s in steps)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


# --- Idle -----------------------------------------------------------------------

def wakeups(pid):
    """Context switches so far: each return from a sleep is one."""
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_programs(frames):
    """(label, Terminal, ready) of every program measured idle."""
    programs = []
    prog = program_folder()
    ed = editor_terminal(prog)
    programs.append(("editor", ed, lambda: OPENING not in ed.text() and "121.50000" in ed.text(), prog))
    if replay_program():
        rp = Terminal([replay_program(), frames, "--idle-timeout", "100"], cols=80, rows=25)
        programs.append(("ncurses timeout(100)", rp, lambda: True, None))
    for name, argv in (("nano", ["nano"]), ("vim -u NONE", ["vim", "-u", "NONE"])):
        path = shutil.which(argv[0])
        if path:
            vt = Terminal([path] + argv[1:], cols=80, rows=25)
            programs.append((name, vt, lambda: True, None))
    return programs


def idle_figures(frames, seconds):
    programs = idle_programs(frames)
    for _, t, _, _ in programs:
        t.start()
    try:
        for _, t, ready, _ in programs:
            t.wait_for(ready, timeout=20, message="the program ready")
            t.settle(quiet=0.5)
        time.sleep(2.0)                     # the editor's text indexer finishes
        start = {label: (wakeups(t.pid), cpu_seconds(t.pid)) for label, t, _, _ in programs}
        began = time.monotonic()
        time.sleep(seconds)
        wall = time.monotonic() - began
        result = {}
        for label, t, _, _ in programs:
            w0, c0 = start[label]
            result[label] = ((wakeups(t.pid) - w0) / wall, 100.0 * (cpu_seconds(t.pid) - c0) / wall)
        return result
    finally:
        for _, t, _, prog in programs:
            t.close()
            if prog:
                shutil.rmtree(prog, ignore_errors=True)


# --- The large text resource file --------------------------------------------------

def large_resources(factor=100):
    """The shipped text resources with factor - 1 further sections after
    each section (copies of its body under keys of their own)."""
    with open(os.path.join(source_dir(), "resources", "KP5730.OVL"), "rb") as f:
        text = f.read()
    parts = re.split(rb"(?m)^(?=#[^\r\n])", text)
    out = [parts[0]]
    serial = 0
    sections = 0
    for part in parts[1:]:
        out.append(part)
        sections += 1
        body = part.split(b"\n", 1)[1] if b"\n" in part else b""
        for _ in range(factor - 1):
            serial += 1
            out.append(b"#zz%06d\r\n" % serial + body)
            sections += 1
    return b"".join(out), sections


def first_frame_ms(resources=None):
    prog = program_folder()
    try:
        if resources is not None:
            with open(os.path.join(prog, "KP5730.OVL"), "wb") as f:
                f.write(resources)
        t = editor_terminal(prog)
        try:
            started = time.monotonic()
            t.start()
            settle_after(t, 0, STARTUP_QUIET, timeout=30)
            with t._lock:
                times = list(t.output_times)
                raw = bytes(t.raw_log)
            # The first frame: the write that clears the screen and draws.
            offset = 0
            frame_at = None
            for when, n in times:
                if b"\x1b[2J" in raw[offset:offset + n]:
                    frame_at = when
                    break
                offset += n
            complete = times[-1][0] if times else None
            ok = t.running() and " 1 121.500" in t.text()
            time.sleep(3.0)   # the idle indexer has read the whole file
            memory = peak_memory_kb(t.pid)
            return ((frame_at - started) * 1000.0 if frame_at else None,
                    (complete - started) * 1000.0 if complete else None, ok, memory)
        finally:
            t.close()
    finally:
        shutil.rmtree(prog, ignore_errors=True)


def start_figures(resources, runs=3):
    """The median times of a few starts, whether all started, the largest peak memory."""
    results = [first_frame_ms(resources) for _ in range(runs)]
    return (median(r[0] for r in results), median(r[1] for r in results),
            all(r[2] for r in results), max((r[3] or 0 for r in results), default=None))


# --- The table ----------------------------------------------------------------------

def ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return "%.2f" % (a / b)


def fmt_bytes(n):
    return "-" if n is None else "{:,}".format(n)


def fmt_kb(kb):
    return "-" if kb is None else "%.1f MB" % (kb / 1024.0)


def fmt_ms(v):
    return "-" if v is None else ("%.2f ms" % v if v < 10 else "%.0f ms" % v)


def bench_folder():
    """Every folder of the runs goes below one of the build folder's own:
    the editor maps each folder of its paths to DOS names, so a crowded
    /tmp would be measured along with it."""
    base = os.path.join(kp_terminal.BUILD_DIR, "bench", "runs")
    os.makedirs(base, exist_ok=True)
    tempfile.tempdir = base
    return tempfile.mkdtemp(prefix="kp-bench-")


def table(idle_seconds=30):
    rows = []
    have_replay = replay_program() is not None
    folder = bench_folder()
    memory = {"editor": 0, "ncurses": 0}
    try:
        results = {}
        for name, keys in SCENARIOS:
            frames = capture_frames(keys, os.path.join(folder, name)) if have_replay else None
            ed, ed_mem = run_editor(keys)
            rp, rp_mem = run_replay(frames, keys) if have_replay else (None, None)
            memory["editor"] = max(memory["editor"], ed_mem or 0)
            memory["ncurses"] = max(memory["ncurses"], rp_mem or 0)
            results[name] = (ed, rp, frames)

        def bytes_row(label, name, keys):
            ed, rp, _ = results[name]
            e = total_bytes(select(ed, keys))
            n = total_bytes(select(rp, keys)) if rp else None
            rows.append((label, fmt_bytes(e), fmt_bytes(n), ratio(e, n)))

        bytes_row("Down x30, bytes", "down", {"Down"})
        bytes_row("Shift+PgDn/PgUp x3, bytes", "screens", {"Shift+PgDn", "Shift+PgUp"})
        bytes_row('typing "136.975" Enter, bytes', "typing", set("136.975") | {"Enter"})

        ed, rp, frames = results["down"]
        once = run_replay(frames, [], final_only=True)[0] if have_replay else None
        e = ed[0].bytes
        rows.append(("start-up until the list is complete, bytes", fmt_bytes(e),
                     fmt_bytes(rp[0].bytes if rp else None), ratio(e, rp[0].bytes if rp else None)))
        rows.append(("  ncurses drawing the final start-up screen once", "",
                     fmt_bytes(once[0].bytes if once else None), ratio(e, once[0].bytes if once else None)))

        ed, rp, _ = results["screens"]
        e = median(s.last_ms for s in select(ed, {"Shift+PgDn"}))
        n = median(s.last_ms for s in select(rp, {"Shift+PgDn"})) if rp else None
        rows.append(("key to complete screen, Shift+PgDn (median)", fmt_ms(e), fmt_ms(n), ratio(e, n)))

        starts = [results[name][0][0].last_ms for name, _ in SCENARIOS]
        rstarts = [results[name][1][0].last_ms for name, _ in SCENARIOS] if have_replay else []
        e = median(starts)
        n = median(rstarts) if rstarts else None
        rows.append(("start to a fully drawn channel list (median)", fmt_ms(e), fmt_ms(n), ratio(e, n)))

        ed, rp, _ = results["down"]
        e = median(s.first_ms for s in select(ed, {"Down", "Up"}))
        n = median(s.first_ms for s in select(rp, {"Down", "Up"})) if rp else None
        rows.append(("key to screen, Down/Up (median, first byte)", fmt_ms(e), fmt_ms(n), ratio(e, n)))

        rows.append(("peak memory", "%.1f MB" % (memory["editor"] / 1024.0),
                     "%.1f MB" % (memory["ncurses"] / 1024.0) if have_replay else "-",
                     ratio(memory["editor"], memory["ncurses"] or None)))

        idle = idle_figures(results["down"][2], idle_seconds)
        others = ", ".join("%s %.2f" % (label, w) for label, (w, _) in idle.items() if label != "editor")
        rows.append(("wake-ups per second, idle (%d s)" % idle_seconds, "%.2f" % idle["editor"][0],
                     others, ""))
        others = ", ".join("%s %.2f %%" % (label, c) for label, (_, c) in idle.items() if label != "editor")
        rows.append(("idle CPU, share of one core", "%.2f %%" % idle["editor"][1], others, ""))

        big, sections = large_resources()
        shipped_first, shipped_complete, _, shipped_memory = start_figures(None)
        big_first, big_complete, big_ok, big_memory = start_figures(big)
        rows.append(("text resources x100 (%d sections, %d KB): starts" % (sections, len(big) // 1024),
                     "yes" if big_ok and big_first else "no", "", ""))
        rows.append(("  first frame, median of 3: x100 / shipped", fmt_ms(big_first), fmt_ms(shipped_first),
                     ratio(big_first, shipped_first)))
        rows.append(("  fully drawn list: x100 / shipped", fmt_ms(big_complete),
                     fmt_ms(shipped_complete), ratio(big_complete, shipped_complete)))
        rows.append(("  peak memory: x100 / shipped", fmt_kb(big_memory), fmt_kb(shipped_memory),
                     ratio(big_memory, shipped_memory)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if not have_replay:
        rows.append(("(ncurses_replay not built: install libncurses-dev and run make bench)", "", "", ""))
    return rows


def print_table(rows, out):
    out.write("  %-52s %-12s %-34s %s\n" % ("", "editor", "reference", "ratio"))
    for label, e, n, r in rows:
        out.write("  %-52s %-12s %-34s %s\n" % (label, e, n, r))
