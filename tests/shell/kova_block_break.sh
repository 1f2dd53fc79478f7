#!/usr/bin/env bash
# A break (SIGINT) that lands inside a kova block of a do-file, while a
# statement runs, is a break wherever it lands: the do-file ends with r(1),
# not with the block's missing end (r(612)), so capture sees 1; then the
# next command runs.
# usage: kova_block_break.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

cat >loop.do <<'DO'
kova
x = 0
for (i = 1; i < 1e15; i++) x = x + 1
x
end
display "not reached"
DO
python3 - "$prog" "$lib" >"$work/steps" 2>&1 <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import pty_session
step, finish = pty_session.stepper(sys.argv[1], within=20.0, pause=1.5)
step("start", "display 1")
step("block broken", "capture noisily do loop.do", "--Break--", brk=True)
step("capture saw a break", 'display "rc=" _rc', "rc=1")
step("no missing end", "display 2", "2")
finish()
PY
check_steps 4
report
