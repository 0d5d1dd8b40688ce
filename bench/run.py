"""Benchmarks of the terminal layer and the editor: prints figures, asserts nothing.

    /usr/bin/python3 bench/run.py BUILD_DIR [SCENARIO ...]

A scenario is a function decorated with @scenario(name) that returns a list
of (label, value) lines; add new ones at the end (the editor's own runs go
the same way, with kp_terminal.Terminal and program_folder()).
"""
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

if len(sys.argv) > 1:
    os.environ["KP_BUILD_DIR"] = os.path.abspath(sys.argv[1])
    os.environ.setdefault("KP_PROGRAM_DIR", os.path.join(os.environ["KP_BUILD_DIR"], "prog"))
    os.environ.setdefault("KP_SOURCE_DIR", os.path.join(HERE, ".."))

import kp_terminal  # noqa: E402

SCENARIOS = []


def scenario(name):
    def register(fn):
        SCENARIOS.append((name, fn))
        return fn
    return register


def termtest(**kwargs):
    t = kp_terminal.Terminal([os.path.join(kp_terminal.TEST_PROGRAM_DIR, "termtest")], **kwargs).start()
    t.wait_for_text("Count: 0")
    t.settle()
    return t


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


@scenario("table: the editor beside ncurses drawing the same frames (and nano, vim idle)")
def ncurses_table():
    import ncurses_table as nt
    rows = nt.table(idle_seconds=int(os.environ.get("KP_BENCH_IDLE_SECONDS", "30")))
    nt.print_table(rows, sys.stdout)
    return []


def cells_changed(before, after):
    rows = min(len(before), len(after))
    return sum(1 for y in range(rows) for x in range(min(len(before[y]), len(after[y])))
               if after[y][x] != before[y][x])


def key_step(t, name, quiet):
    """Sends a key once the output has settled; (bytes written, cells
    changed, bytes, ms to the first byte or None) once it has settled again.
    Frames of a few cells carry no frame markers: the bytes are counted as
    they arrive and the cells from the screen before and after."""
    t.settle(quiet=quiet)
    with t._lock:
        before = t.model._snapshot()
        raw_before = len(t.raw_log)
        seen = len(t.output_times)
    sent = time.monotonic()
    t.key(name)
    try:
        t.wait_for(lambda: len(t.output_times) > seen, timeout=1.0)
    except AssertionError:
        pass
    t.settle(quiet=quiet)
    with t._lock:
        data = bytes(t.raw_log[raw_before:])
        first = t.output_times[seen][0] if len(t.output_times) > seen else None
        after = t.model._snapshot()
    return len(data), cells_changed(before, after), data, (first - sent) * 1000.0 if first else None


@scenario("frames: bytes sent against cells changed (termtest, scripted keys)")
def frames():
    t = termtest()
    try:
        script = ["a", "b", "Up", "Shift+Down", "Alt+x", "F2", "F2", "F2", "Enter"] + list("hello world")
        keyed = [key_step(t, name, 0.05)[:2] for name in script]
        with t._lock:
            before = t.model._snapshot()
            raw_before = len(t.raw_log)
        t.resize(100, 30)
        t.wait_for_text("Size: 100x30")
        t.settle(quiet=0.05)
        with t._lock:
            repaint = (len(t.raw_log) - raw_before, cells_changed(before, t.model._snapshot()))
        total_bytes = sum(b for b, _ in keyed)
        total_cells = sum(c for _, c in keyed)
        return [
            ("keys", len(keyed)),
            ("bytes per key (mean)", "%.0f" % (total_bytes / max(len(keyed), 1))),
            ("cells changed per key (mean)", "%.1f" % (total_cells / max(len(keyed), 1))),
            ("bytes per changed cell", "%.1f" % (total_bytes / max(total_cells, 1))),
            ("largest write after a key (bytes)", max((b for b, _ in keyed), default=0)),
            ("full repaint after resize (bytes / cells changed in the old size)", "%d / %d" % repaint),
        ]
    finally:
        t.close()


def idle_figures(pid, seconds=10):
    """CPU the process uses over `seconds` of doing nothing."""
    start_cpu = cpu_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    used = cpu_seconds(pid) - start_cpu
    wall = time.monotonic() - start
    return [("CPU used", "%.2f s of %.1f s" % (used, wall)),
            ("share of one core", "%.2f %%" % (100.0 * used / wall))]


@scenario("idle: CPU of the idle test program over 10 s")
def idle_cpu():
    t = termtest()
    try:
        return idle_figures(t.pid)
    finally:
        t.close()


@scenario("latency: key to terminal write (termtest)")
def latency():
    t = termtest()
    try:
        delays = []
        for i in range(40):
            t.settle(quiet=0.03)
            with t._lock:
                seen = len(t.output_times)
            sent = time.monotonic()
            t.key("abcdefghij"[i % 10])
            t.wait_for(lambda: len(t.output_times) > seen)
            with t._lock:
                first = t.output_times[seen][0]
            delays.append((first - sent) * 1000.0)
        delays.sort()
        return [("keys", len(delays)),
                ("median", "%.2f ms" % statistics.median(delays)),
                ("95th percentile", "%.2f ms" % delays[int(len(delays) * 0.95) - 1]),
                ("worst", "%.2f ms" % delays[-1])]
    finally:
        t.close()


EDITOR_SESSION = (["Down", "Down", "Down", "Right", "Right", "Right", "Left", "Left", "Left",
                   "PgDn", "PgUp", "Down", "Right", "Right", "Right", "Right", "Up", "Left", "Left",
                   "Left", "Left", "Left", "Left", "1", "2", "1", ".", "5", "Enter", "Right", "t", "w",
                   "r", "Enter", "Right", "Space", "Space", "F8", "Down", "F9", "Down", "Shift+PgDn",
                   "Down", "Down", "Space", "Shift+PgDn", "Esc", "Right", "Right", "Left", "Esc",
                   "Esc", "Up", "Up"])


def editor(**kwargs):
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
    from editor_support import Editor
    ed = Editor(**kwargs)
    ed.start()
    return ed


def cursor_moves(data):
    return len(re.findall(rb"\x1b\[[0-9;]*[HG]", data))


@scenario("editor: bytes and time per key of a scripted session")
def editor_session():
    ed = editor()
    t = ed.t
    try:
        rows = []
        for name in EDITOR_SESSION:
            written, cells, data, first_ms = key_step(t, name, 0.08)
            rows.append((name, written, cells, cursor_moves(data), first_ms))
        keys = len(rows)
        total_bytes = sum(r[1] for r in rows)
        total_cells = sum(r[2] for r in rows)
        total_moves = sum(r[3] for r in rows)
        budget = sum(2 * r[2] + r[3] for r in rows)
        delays = sorted(r[4] for r in rows if r[4] is not None)
        # A lone Esc is known only once the Esc timeout (30 ms) has passed.
        no_esc = sorted(r[4] for r in rows if r[4] is not None and r[0] != "Esc")
        over = [r[0] for r in rows if r[1] > 2 * r[2] + r[3]]
        if os.environ.get("KP_BENCH_DETAIL"):
            for r in rows:
                print("    %-12s bytes %5d cells %4d moves %3d first %s" % (
                    r[0], r[1], r[2], r[3], "%.2f ms" % r[4] if r[4] is not None else "-"))
        return [
            ("keys", keys),
            ("bytes written per key (mean)", "%.0f" % (total_bytes / keys)),
            ("cells changed per key (mean)", "%.1f" % (total_cells / keys)),
            ("cursor moves per key (mean)", "%.1f" % (total_moves / keys)),
            ("bytes / (2 x cells changed + cursor moves)", "%.2f" % (total_bytes / max(budget, 1))),
            ("keys over that budget", "%d (%s)" % (len(over), " ".join(over[:8]))),
            ("largest write after a key (bytes)", max(r[1] for r in rows)),
            ("key to screen, median", "%.2f ms" % statistics.median(delays)),
            ("key to screen, 95th percentile", "%.2f ms" % delays[int(len(delays) * 0.95) - 1]),
            ("key to screen, worst", "%.2f ms" % delays[-1]),
            ("key to screen, worst but a lone Esc", "%.2f ms" % no_esc[-1]),
        ]
    finally:
        ed.close()


@scenario("editor: CPU of the idle editor over 10 s")
def editor_idle():
    ed = editor()
    t = ed.t
    try:
        t.settle(quiet=0.5)
        return idle_figures(t.pid)
    finally:
        ed.close()


@scenario("editor: a paste of 60,000 CRs, keys per second")
def editor_paste():
    from editor_support import Editor
    from input_replay import ReplayTerminal, wait_until_read
    rows = []
    # A flag of channel 1 (each CR opens and closes a choice list), and a
    # blank channel's flag (each CR brings a message back; the Up halfway
    # meets the refresh delay in both rhythms).
    for label, keys, middle in (("choice list", ("Right", "Right", "Right"), ""),
                                ("message each key", ("Down", "Down", "Right", "Right", "Right",
                                                      "Enter"), "\x1b[A")):
        ed = Editor(terminal=ReplayTerminal)
        try:
            t = ed.start()
            t.keys(*keys)
            t.settle()
            half = "\r" * 30000
            t.paste(half + middle + half)
            took = wait_until_read(t, 120)
            rows.append((label, "%.0f keys/s" % (60000 / took) if took else "not read in 120 s"))
        finally:
            ed.close()
    return rows


def main():
    wanted = sys.argv[2:]
    for name, fn in SCENARIOS:
        if wanted and not any(w in name for w in wanted):
            continue
        print(name)
        try:
            for label, value in fn():
                print("  %-52s %s" % (label, value))
        except Exception as e:  # a broken scenario should not hide the others
            print("  failed: %s" % e)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
