"""Benchmarks of the terminal layer: prints figures, asserts nothing.

    /usr/bin/python3 bench/run.py BUILD_DIR [SCENARIO ...]

A scenario is a function decorated with @scenario(name) that returns a list
of (label, value) lines; add new ones at the end (the editor's own runs go
the same way, with kp_terminal.Terminal and program_folder()).
"""
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

if len(sys.argv) > 1:
    os.environ["KP_BUILD_DIR"] = os.path.abspath(sys.argv[1])
    os.environ.setdefault("KP_PROGRAM_DIR", os.path.join(os.environ["KP_BUILD_DIR"], "prog"))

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


@scenario("frames: bytes sent against cells changed (termtest, scripted keys)")
def frames():
    t = termtest()
    try:
        t.model.record_frames = True
        script = ["a", "b", "Up", "Shift+Down", "Alt+x", "F2", "F2", "F2", "Enter"] + list("hello world")
        for name in script:
            before = t.model.frames
            t.key(name)
            t.wait_for(lambda: t.model.frames > before)
            t.settle(quiet=0.05)
        keyed = list(t.model.frame_log)
        t.resize(100, 30)
        t.wait_for_text("Size: 100x30")
        t.settle(quiet=0.05)
        after_resize = t.model.frame_log[len(keyed):]
        repaint = max(after_resize, default=(0, 0))
        total_bytes = sum(b for b, _ in keyed)
        total_cells = sum(c for _, c in keyed)
        return [
            ("frames after keys", len(keyed)),
            ("bytes per frame (mean)", "%.0f" % (total_bytes / max(len(keyed), 1))),
            ("cells changed per frame (mean)", "%.1f" % (total_cells / max(len(keyed), 1))),
            ("bytes per changed cell", "%.1f" % (total_bytes / max(total_cells, 1))),
            ("largest frame after a key (bytes)", max((b for b, _ in keyed), default=0)),
            ("full repaint after resize (bytes / cells changed)", "%d / %d" % repaint),
        ]
    finally:
        t.close()


@scenario("idle: CPU of the idle test program over 10 s")
def idle_cpu():
    t = termtest()
    try:
        start_cpu = cpu_seconds(t.pid)
        start = time.monotonic()
        time.sleep(10)
        used = cpu_seconds(t.pid) - start_cpu
        wall = time.monotonic() - start
        return [("CPU used", "%.2f s of %.1f s" % (used, wall)),
                ("share of one core", "%.2f %%" % (100.0 * used / wall))]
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
