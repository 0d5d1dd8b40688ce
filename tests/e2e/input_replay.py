"""Replays a recorded terminal session into a program on a pseudo-terminal.

A recording is a JSON object:
    {"cols": 80, "rows": 25, "env": {"TERM": "dumb", ...},
     "events": [[seconds, "k", text], [seconds, "r", [cols, rows]], ...]}
"k" writes the text to the terminal (each character one byte, code points
0-255); "r" resizes it. The terminal's replies to the program's queries are
part of the recording, so the replaying terminal answers nothing itself.

    from input_replay import load, replay
    t = replay(load(path), [binary])       # at the recording's own pace
    unread = t.unread_input()              # bytes the program has not read yet

As a tool:
    python3 input_replay.py RECORDING PROGRAM [ARGS...]
prints how many bytes are left unread, each second, after the last event.
"""
import fcntl
import json
import os
import shutil
import struct
import sys
import termios
import threading
import time

import kp_terminal


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def event_bytes(text):
    return bytes(ord(c) & 0xFF for c in text)


class ReplayTerminal(kp_terminal.Terminal):
    """A terminal whose writes never block the caller: a big paste goes out
    in the background while the program reads it. It answers no queries
    unless given a personality (a recording holds the replies)."""

    def __init__(self, argv, personality="silent", **kwargs):
        super().__init__(argv, personality=personality, **kwargs)
        self._out = bytearray()
        self._out_ready = threading.Condition()
        self._writer = None

    def start(self):
        super().start()
        self._writer = threading.Thread(target=self._write_loop, daemon=True)
        self._writer.start()
        return self

    def _write_loop(self):
        while not self._closing:
            with self._out_ready:
                while not self._out and not self._closing:
                    self._out_ready.wait(0.05)
                chunk, self._out = bytes(self._out[:4096]), self._out[4096:]
            if chunk:
                self._write(chunk)

    def send(self, data):
        if isinstance(data, str):
            data = data.encode()
        with self._out_ready:
            self._out += data
            self._out_ready.notify_all()

    def unread_input(self):
        """Bytes sent to the program that it has not read yet (still in the
        replay's queue or in the terminal's input queue)."""
        with self._out_ready:
            queued = len(self._out)
        pending = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]
        return queued + pending


def replay(recording, argv, speed=1.0, env=None, cwd=None, ready=None, ready_at=0.0,
           ready_timeout=30):
    """Starts argv on a terminal of the recording's size and environment and
    plays the events at their times (divided by `speed`); returns the
    running ReplayTerminal once the last event is sent. With `ready` (a
    predicate on the terminal), the events from `ready_at` seconds on wait
    until it holds and keep their pace from there: a slower build (the
    sanitizers) then meets them in the same state."""
    full_env = dict(recording.get("env", {}))
    full_env.update(env or {})
    t = ReplayTerminal(argv, cols=recording["cols"], rows=recording["rows"],
                       term=full_env.get("TERM", "xterm-256color"), env=full_env, cwd=cwd)
    t.start()
    start = time.monotonic()
    waiting = ready is not None
    for when, kind, what in recording["events"]:
        if waiting and when >= ready_at:
            t.wait_for(lambda: ready(t), timeout=ready_timeout, message="the program ready")
            start = time.monotonic() - ready_at / speed
            waiting = False
        delay = start + when / speed - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        if kind == "k":
            t.send(event_bytes(what))
        elif kind == "r":
            t.resize(int(what[0]), int(what[1]))
    return t


def wait_until_read(t, timeout):
    """Seconds until the program has read all its input, or None."""
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        if t.unread_input() == 0:
            return time.monotonic() - start
        if not t.running():
            return None
        time.sleep(0.02)
    return None


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    recording = load(argv[1])
    prog = kp_terminal.program_folder(source=os.path.dirname(os.path.abspath(argv[2])))
    program = os.path.join(prog, os.path.basename(argv[2]))
    t = replay(recording, [program] + argv[3:])
    try:
        start = time.monotonic()
        while True:
            left = t.unread_input()
            print("%5.1f s: %d bytes unread" % (time.monotonic() - start, left), flush=True)
            if left == 0 or not t.running() or time.monotonic() - start > 60:
                break
            time.sleep(1)
    finally:
        t.close()
        shutil.rmtree(prog, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main(sys.argv))
