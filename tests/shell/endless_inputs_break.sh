#!/usr/bin/env bash
# Inputs without end at the terminal: names that lead to a device that never
# ends (a link to /dev/zero) are read by do, checksum, xmluse and graph7
# using until a break (SIGINT), and a pipe that no program writes is waited
# for until one; each then reports r(1), not a file error, and the data in
# memory are as they were.
# usage: endless_inputs_break.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

for f in zero.do zero.raw zero.xml zero.gph; do ln -s /dev/zero "$f"; done
mkfifo pipe.raw pipe.xml
python3 - "$prog" "$lib" >"$work/steps" 2>&1 <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
import pty_session
step, finish = pty_session.stepper(sys.argv[1], within=20.0, pause=1.0)
step("start", "display 1")
step("data", "set obs 5")
step("variable", "generate x = _n * 2")
step("checksum broken", "checksum zero.raw", "r(1);", brk=True, within=10.0)
step("xmluse broken", "xmluse zero.xml, clear", "r(1);", brk=True, within=10.0)
step("graph7 using broken", "graph7 using zero.gph", "r(1);", brk=True, within=10.0)
step("do broken", "quietly do zero.do", "r(1);", brk=True, within=10.0)
step("checksum of a pipe broken", "checksum pipe.raw", "--Break--", brk=True, within=10.0)
step("xmluse of a pipe broken", "xmluse pipe.xml, clear", "--Break--", brk=True, within=10.0)
step("data kept", "display _N + x[5]", "15")
finish()
PY
check_steps 10
report
