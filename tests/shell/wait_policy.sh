#!/usr/bin/env bash
# The threads of parallel regions wait passively: without OMP_WAIT_POLICY
# the program starts itself again with it set to "passive" (arguments kept);
# a user's own setting is left alone.
# usage: wait_policy.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
show='display "[`: environment OMP_WAIT_POLICY'"'"']"'
(unset OMP_WAIT_POLICY; run "$show" "set obs 50000" "generate double x = _n" "summarize x, meanonly" 'display r(sum)')
check "passive when unset" "grep -qx '\[passive\]' out"
check "the run goes on" "grep -qx '1.250e+09' out"
OMP_WAIT_POLICY=active run "$show"
check "a user's setting kept" "grep -qx '\[active\]' out"
printf '%s\n' "$show" >p.do
(unset OMP_WAIT_POLICY; "$prog" -b do p.do >/dev/null 2>&1)
check "arguments kept: batch log written" "grep -q '\[passive\]' p.log"
report
