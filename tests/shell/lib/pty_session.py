"""The program at a terminal for the shell tests: started on a
pseudo-terminal with a dumb terminal type (or another one named), its output
read until it ends with a prompt, and one "ok"/"FAIL" line per step."""
import os
import pty
import select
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


def report(name, text, want):
    """Prints the step's line: ok when the prompt came and want (if any) is in
    the output."""
    ok = text is not None and (want is None or want in text)
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("     output: %r" % text)
