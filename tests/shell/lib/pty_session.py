"""The program at a terminal for the shell tests: started on a
pseudo-terminal with a dumb terminal type (or another one named), its output
read until it ends with a prompt, and one "ok"/"FAIL" line per step; or run
on lines typed ahead, with a break and then SIGKILL for a run that goes on
too long."""
import os
import pty
import select
import signal
import time


def start(prog, term="dumb"):
    """The process id and the terminal of the program started quietly."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = term
        os.environ["TALVOTERM"] = term
        os.execv(prog, [prog, "-q"])
    return pid, fd


def waitfor(fd, prompt, timeout):
    """The output (carriage returns removed) once it ends with prompt, or
    None when it does not within timeout seconds or the terminal closes."""
    got = b""
    end = time.time() + timeout
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
        text = got.replace(b"\r", b"").decode("latin-1")
        if text.endswith(prompt):
            return text
    return None


def step(pid, fd, name, line, want=None, brk=False, within=120.0, pause=1.5):
    """Types line (None: nothing), with brk sends a break (SIGINT) pause
    seconds later, and reports the step by the output up to the next
    prompt; a prompt that comes later than within seconds counts as none."""
    start_time = time.time()
    if line is not None:
        os.write(fd, line.encode() + b"\n")
    if brk:
        time.sleep(pause)
        os.kill(pid, signal.SIGINT)
    text = waitfor(fd, "\n. ", within)
    if text is not None and time.time() - start_time > within:
        text = None
    report(name, text, want)


def stepper(prog, within=120.0, pause=1.5):
    """Starts the program and gives step(name, line, want=None, brk=False,
    within) for it (see step; within and pause by default as given here) and
    finish(), which
    ends it with "exit, clear" and waits for the process."""
    pid, fd = start(prog)

    def one(name, line, want=None, brk=False, within=within):
        step(pid, fd, name, line, want, brk, within, pause)

    def finish():
        os.write(fd, b"exit, clear\n")
        os.waitpid(pid, 0)

    return one, finish


def report(name, text, want):
    """Prints the step's line: ok when the prompt came and want (if any) is in
    the output."""
    ok = text is not None and (want is None or want in text)
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("     output: %r" % text)


def run_input(prog, text, limit, grace=10.0):
    """Runs the program on a terminal with text typed ahead at its first
    prompt (a line "exit, clear" added). A run still going after limit seconds gets a break
    (SIGINT) and, grace seconds later, SIGKILL. Returns the output (carriage
    returns removed), the exit status as the shell gives it (128 + the
    signal that ended it) and how it ended: "ended", "interrupted" (it
    ended after the break) or "killed"."""
    pid, fd = start(prog)
    # The program sets up its terminal (dropping what was typed before)
    # before its first prompt: the lines follow the prompt.
    first = waitfor(fd, ". ", 30.0)
    os.write(fd, (text.rstrip("\n") + "\nexit, clear\n").encode())
    got, how = (first or "").encode("latin-1"), "ended"
    start_time = time.time()
    status = None
    while status is None:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                chunk = b""
            got += chunk
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            status = st
            break
        elapsed = time.time() - start_time
        if how == "ended" and elapsed > limit:
            os.kill(pid, signal.SIGINT)
            how = "interrupted"
        elif how == "interrupted" and elapsed > limit + grace:
            os.kill(pid, signal.SIGKILL)
            how = "killed"
    try:
        while True:
            r, _, _ = select.select([fd], [], [], 0.05)
            if not r:
                break
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    os.close(fd)
    code = 128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
    return got.replace(b"\r", b"").decode("latin-1"), code, how
