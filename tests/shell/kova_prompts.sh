#!/usr/bin/env bash
# Kova at a terminal (a pseudo-terminal driven by python3): a block prompts
# ": ", a statement left open asks for its rest with "> " (in a block and on a
# single kova line), and "end" brings back the ". " prompt.
# usage: kova_prompts.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
enter_workdir

# Each step sends a line and waits (10 s at most) until the output since the
# send ends with the prompt named; prints one "ok"/"FAIL" line per step.
python3 - "$prog" >"$work/steps" 2>&1 <<'PY'
import os, pty, select, sys, time
prog = sys.argv[1]
pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "dumb"
    os.environ["TALVOTERM"] = "dumb"
    os.execv(prog, [prog, "-q"])
def waitfor(prompt, timeout=10.0):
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
def step(name, line, prompt, want=None):
    if line is not None:
        os.write(fd, line.encode() + b"\n")
    text = waitfor(prompt)
    ok = text is not None and (want is None or want in text)
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("     output: %r" % text)
step("start", None, ". ")
step("block opens", "kova", ": ", "kova (type end to exit)")
step("open statement continues", "y = (2", "> ")
step("statement completed", "+ 1)", ": ")
step("value shown", "y", ": ", "3")
step("end closes the block", "end", ". ")
step("single line continues", "kova z = (4", "> ")
step("back at the command prompt", ")", ". ")
step("value kept", "kova: exit(z)", ". ", "r(4);")
os.write(fd, b"exit, clear\n")
os.waitpid(pid, 0)
PY
cat "$work/steps"
check "every step saw its prompt" "! grep -q '^FAIL' '$work/steps' && [[ \$(grep -c '^ok' '$work/steps') -eq 9 ]]"
report
