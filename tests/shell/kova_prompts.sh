#!/usr/bin/env bash
# Kova at a terminal (a pseudo-terminal driven by python3): a block prompts
# ": ", a statement left open asks for its rest with "> " (in a block and on a
# single kova line), and "end" brings back the ". " prompt.
# usage: kova_prompts.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_workdir

# Each step sends a line and waits (10 s at most) until the output since the
# send ends with the prompt named; prints one "ok"/"FAIL" line per step.
python3 - "$prog" "$lib" >"$work/steps" 2>&1 <<'PY'
import os, sys, time
sys.path.insert(0, sys.argv[2])
import pty_session
prog = sys.argv[1]
pid, fd = pty_session.start(prog)
def waitfor(prompt, timeout=10.0):
    return pty_session.waitfor(fd, prompt, timeout)
def step(name, line, prompt, want=None):
    if line is not None:
        os.write(fd, line.encode() + b"\n")
    text = waitfor(prompt)
    pty_session.report(name, text, want)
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
check_steps 9 "every step saw its prompt"
report
