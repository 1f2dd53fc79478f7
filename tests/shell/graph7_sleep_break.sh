#!/usr/bin/env bash
# A sleep record at the terminal: a graph file of ten bytes whose sleep
# record asks for the longest pause (100 seconds) is stopped by a break
# (SIGINT) within moments, graph7 using reports r(1), and the data in memory
# are as they were; the same for gdi sleep. A record outside 1 to 100,000 ms
# is refused as damaged (shell.graph7_using).
# usage: graph7_sleep_break.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

python3 - <<'PY'
import struct
open("s.gph", "wb").write(bytes([0x81, 0x84, 8, 2, 0x35]) + struct.pack("<i", 100000) + bytes([0x0F]))
PY
python3 - "$prog" "$lib" >"$work/steps" 2>&1 <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
import pty_session
step, finish = pty_session.stepper(sys.argv[1], within=20.0, pause=1.0)
step("start", "display 1")
step("data", "set obs 5")
step("variable", "generate x = _n * 2")
step("graph7 using broken", "graph7 using s", "r(1);", brk=True, within=10.0)
step("data kept", "display _N + x[5]", "15")
step("gdi graph", "gdi init 6 4 255 255 255")
step("gdi sleep broken", "gdi sleep 100000", "r(1);", brk=True, within=10.0)
step("next command runs", "display 6 * 7", "42")
finish()
PY
check_steps 8
report
