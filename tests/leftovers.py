#!/usr/bin/python3
"""Finds the processes a test run left behind: those whose environment holds
an entry NAME=VALUE (children inherit it, also those that left the run's
process group, such as a daemon that made a session of its own).

usage: leftovers.py [--end] [--quiet] NAME=VALUE

Prints "pid command" for each such process still running (zombies, which
have ended, aside), leaving out this one and its ancestors. With --end they
are sent SIGTERM and, what is left two seconds later, SIGKILL. The exit
status is 1 when any was found, else 0.
"""
import os
import signal
import sys
import time


def ancestors():
    """This process and the processes above it."""
    seen, pid = set(), os.getpid()
    while pid > 1 and pid not in seen:
        seen.add(pid)
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            break
    return seen


def stat(pid):
    """The fields of the process's stat after its command (state first), or
    None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def running(pid):
    """Whether the process exists and has not ended (a zombie has)."""
    fields = stat(pid)
    return fields is not None and fields[0] != "Z"


def started(pid=None):
    """When the process (this one by default) started, in clock ticks since
    the system did."""
    fields = stat(pid if pid is not None else os.getpid())
    return int(fields[19]) if fields else 0


def marked(entry, since=0):
    """The running processes whose environment holds entry, with their
    command lines, this one and its ancestors left out; with since, only
    those started at that tick or later (those that can carry a mark given
    then)."""
    want = entry.encode()
    skip = ancestors()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in skip:
            continue
        pid = int(name)
        fields = stat(pid)
        if fields is None or fields[0] == "Z" or int(fields[19]) < since:
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if want in env and running(pid):
            found.append((pid, cmd))
    return found


def end(pids, grace=2.0):
    """SIGTERM to each process, then SIGKILL to those left after grace."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline and any(running(p) for p in pids):
        time.sleep(0.05)
    for pid in pids:
        if running(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 1 or "=" not in args[0]:
        sys.stderr.write("usage: leftovers.py [--end] [--quiet] NAME=VALUE\n")
        return 2
    found = marked(args[0])
    if "--quiet" not in argv:
        for pid, cmd in found:
            print(pid, cmd)
    if "--end" in argv and found:
        end([pid for pid, _ in found])
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
