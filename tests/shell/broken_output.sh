#!/usr/bin/env bash
# The session's own output piped to a program that stops reading (head):
# the session ends there as the broken pipe's signal ends a program (status
# 141), running none of the commands after it and leaving no temporary file
# behind, rather than going on to the end with its output lost and status 0.
# usage: broken_output.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir
mkdir tmp
cat >long.do <<'D'
set obs 2
generate x = _n
preserve
forvalues i = 1/200000 {
  display "line `i'"
}
shell touch reached_end
D
set +e
TMPDIR=$work/tmp "$prog" -q <long.do | head -2 >head.out
status=${PIPESTATUS[0]}
set -e
fails=0
[[ $status -eq 141 ]] || { echo "FAIL: exit status $status, not 141"; fails=1; }
[[ ! -e reached_end ]] || { echo "FAIL: the commands after the broken output ran"; fails=1; }
[[ -z $(ls -A tmp) ]] || { echo "FAIL: left in the temporary folder: $(ls -A tmp)"; fails=1; }
[[ $(wc -l <head.out) -eq 2 ]] || { echo "FAIL: head read: $(cat head.out)"; fails=1; }
((fails == 0)) && echo "broken output: all checks passed"
exit $fails
