#!/usr/bin/python3
"""Runs one test command under a time limit, in a process group of its own.

usage: run_limited.py [--suite MARK] SECONDS COMMAND [ARGS...]

The command starts in a new session, so that every process it starts (a
spreadsheet program, a server, a program a shell escape left behind) is in
its group. When the limit passes, the group is sent SIGTERM and, ten seconds
later, SIGKILL, and the test fails with a message saying so. When the
command ends by itself, whatever it left running in its group is killed, so
that nothing outlives the test or holds its output open. A signal that ends
this runner (the test driver's own limit, an interrupt) ends the group too.
The exit status is the command's, or 124 after the time limit.

Every process of the run carries TALVO_TEST_RUN (this run's own mark) in
its environment, and TALVO_TEST_SUITE=MARK when --suite is given: a process
that left the group (a daemon of its own session) is found by the run's
mark and ended with the group, and whatever still carries the suite's mark
after the suite is found by tests/leftovers.py.
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import leftovers  # noqa: E402

GRACE = 10.0

# The command's own process, reaped while the group is waited for: until it
# is, it counts as the group's member, ended or not.
command = None


def in_group(pgid):
    """Whether a process of the group runs (its zombies, ended but not yet
    reaped by whoever inherited them, aside)."""
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return False
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            if int(fields[2]) == pgid and fields[0] != "Z":
                return True
    return False


def gone(pgid, seconds):
    """Whether the group has no process left, waiting up to seconds."""
    deadline = time.monotonic() + seconds
    while True:
        if command is not None:
            command.poll()
        if not in_group(pgid):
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


def end_marked(mark, since):
    """Ends what carries the run's mark outside its group (a daemon): only
    processes started since the run began can."""
    leftovers.end([pid for pid, _ in leftovers.marked(mark, since)])


def main():
    args = sys.argv[1:]
    env = dict(os.environ)
    if args[:1] == ["--suite"] and len(args) > 1:
        env["TALVO_TEST_SUITE"] = args[1]
        args = args[2:]
    if len(args) < 2:
        sys.stderr.write("usage: run_limited.py [--suite MARK] SECONDS COMMAND [ARGS...]\n")
        return 2
    limit = float(args[0])
    run = f"{os.getpid()}.{time.time_ns()}"
    since = leftovers.started()
    env["TALVO_TEST_RUN"] = run
    mark = "TALVO_TEST_RUN=" + run
    global command
    proc = command = subprocess.Popen(args[1:], start_new_session=True, env=env)
    pgid = proc.pid

    def on_signal(signum, _frame):
        end_group(pgid, GRACE)
        end_marked(mark, since)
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
        end_marked(mark, since)
        proc.wait()
        return 124
    # The command is done: what it left behind, in its group or not, goes too.
    kill_group(pgid)
    end_marked(mark, since)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
