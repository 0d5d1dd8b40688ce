"""A job-control shell in miniature, for tests of stopping and continuing.

    job_control.py [--linger SECONDS] PROGRAM [ARGS...]

Runs the program as a job of its own in the terminal's foreground (so that
SIGTSTP stops it, as under a real shell; a process group without a parent
in the session would ignore it). When the job stops, the shell takes the
terminal back and writes "[stopped]"; SIGUSR1 to the shell is "fg": the job
gets the terminal again and SIGCONT. The shell ends with the job's status
(128 + the signal when a signal ended it), after --linger seconds: an
interactive shell stays, and its end would hang up what is left of the job.
"""
import os
import signal
import sys
import time


def main(argv):
    linger = 0.0
    if argv[:1] == ["--linger"]:
        linger = float(argv[1])
        argv = argv[2:]
    tty = os.open("/dev/tty", os.O_RDWR)
    # The shell itself sets the terminal's foreground from the background.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    fg_wanted = []
    signal.signal(signal.SIGUSR1, lambda *_: fg_wanted.append(True))

    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(tty, os.getpid())
        os.close(tty)
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        signal.signal(signal.SIGUSR1, signal.SIG_DFL)
        os.execv(argv[0], argv)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass                    # the job did it first
    os.tcsetpgrp(tty, pid)

    while True:
        done, status = os.waitpid(pid, os.WUNTRACED | os.WNOHANG)
        if done and os.WIFSTOPPED(status):
            os.tcsetpgrp(tty, os.getpgrp())
            os.write(tty, b"[stopped]\r\n")
        elif done:
            time.sleep(linger)
            if os.WIFSIGNALED(status):
                return 128 + os.WTERMSIG(status)
            return os.WEXITSTATUS(status)
        if fg_wanted:
            fg_wanted.clear()
            os.tcsetpgrp(tty, pid)
            os.killpg(pid, signal.SIGCONT)
        time.sleep(0.01)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
