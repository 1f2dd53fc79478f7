#!/usr/bin/env bash
# The legacy graph under a by prefix at the terminal: each group's graph
# waits for a key (--more--) after the group's heading, before it is drawn;
# with set more off, and with standard input not a terminal, nothing waits.
# usage: graph7_by_more.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

data=("set obs 4" "generate g = _n > 2" "generate y = _n" "generate x = _n * 2")
python3 - "$prog" "$lib" "${data[@]}" >"$work/steps" 2>&1 <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
import pty_session
pid, fd = pty_session.start(sys.argv[1])
pty_session.waitfor(fd, ". ", 30)
for line in sys.argv[3:]:
    os.write(fd, line.encode() + b"\n")
    pty_session.waitfor(fd, "\n. ", 30)
def key_then(name, until, want):
    os.write(fd, b" ")
    pty_session.report(name, pty_session.waitfor(fd, until, 30), want)
os.write(fd, b"version 7: by g, sort: graph y x\n")
pty_session.report("first group waits", pty_session.waitfor(fd, "--more--", 30), "-> g = 0\n--more--")
key_then("second group waits", "--more--", "-> g = 1\n--more--")
key_then("prompt after the last", "\n. ", None)
os.write(fd, b"set more off\n")
pty_session.waitfor(fd, "\n. ", 30)
os.write(fd, b"version 7: by g: graph y x\n")
text = pty_session.waitfor(fd, "\n. ", 30)
pty_session.report("no wait with more off", text if text and "--more--" not in text else None, "-> g = 1")
os.write(fd, b"exit, clear\n")
os.waitpid(pid, 0)
PY
check_steps 4
run "${data[@]}" "version 7: by g, sort: graph y x" 'display "done"'
check "no wait without a terminal" 'grep -qx "done" out && ! grep -q -- "--more--" out'
report
