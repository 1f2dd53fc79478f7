#!/usr/bin/python3
"""Runs one test command under a time limit, in a process group of its own.

usage: run_limited.py SECONDS COMMAND [ARGS...]

The command starts in a new session, so that every process it starts (a
spreadsheet program, a server, a program a shell escape left behind) is in
its group. When the limit passes, the group is sent SIGTERM and, ten seconds
later, SIGKILL, and the test fails with a message saying so. When the
command ends by itself, whatever it left running in its group is killed, so
that nothing outlives the test or holds its output open. A signal that ends
this runner (the test driver's own limit, an interrupt) ends the group too.
The exit status is the command's, or 124 after the time limit.
"""
import os
import signal
import subprocess
import sys
import time

GRACE = 10.0


def gone(pgid, seconds):
    """Whether the group has no process left, waiting up to seconds."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            os.killpg(pgid, 0)
        except ProcessLookupError:
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.1)


def kill_group(pgid):
    """SIGKILL to the group, and a moment for its processes to go."""
    try:
        os.killpg(pgid, signal.SIGKILL)
    except ProcessLookupError:
        return
    gone(pgid, 5.0)


def end_group(pgid, grace):
    """SIGTERM to the group, then SIGKILL to what is left after grace."""
    try:
        os.killpg(pgid, signal.SIGTERM)
    except ProcessLookupError:
        return
    if not gone(pgid, grace):
        kill_group(pgid)


def main():
    if len(sys.argv) < 3:
        sys.stderr.write("usage: run_limited.py SECONDS COMMAND [ARGS...]\n")
        return 2
    limit = float(sys.argv[1])
    proc = subprocess.Popen(sys.argv[2:], start_new_session=True)
    pgid = proc.pid

    def on_signal(signum, _frame):
        end_group(pgid, GRACE)
        sys.exit(128 + signum)

    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(s, on_signal)
    try:
        status = proc.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        sys.stdout.flush()
        print(f"run_limited.py: the test ran past its time limit of {limit:g} seconds;"
              " its processes were ended", flush=True)
        end_group(pgid, GRACE)
        proc.wait()
        return 124
    # The command is done: what it left behind in its group goes too.
    kill_group(pgid)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
