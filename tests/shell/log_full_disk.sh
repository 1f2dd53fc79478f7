#!/usr/bin/env bash
# A log or command log whose file stops taking output (here a file-size
# limit, as on a full disk) is reported once at the error level and closed,
# and the command it failed in fails with 693 (a loop ends there); the
# session and the results go on.
# usage: log_full_disk.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

{
  echo 'log using big.log, text'
  echo 'cmdlog using cmds.txt'
  echo 'forvalues i = 1/3000 {'
  echo 'display "line `i'"'"'"'
  echo '}'
  for i in $(seq 1 1000); do echo "display \"typed $i\""; done
  echo 'log query'
  echo 'cmdlog query'
  echo 'display "the end"'
} >in.txt
# Standard output is a pipe: the limit holds for the two logs only.
(
  trap '' XFSZ
  ulimit -f 8
  exec "$prog" -q <in.txt 2>/dev/null
) | cat >out
# The messages (long paths wrap them): "log file <path> could not be
# written; it has been closed", and the same for the "command log file".
check "the loop ends at the failed write" "! grep -qx 'line 3000' out && grep -qx 'line 1' out"
check "each failure fails its command with 693" "[[ \$(grep -cx 'r(693);' out) -eq 2 ]]"
check "the session goes on" "grep -qx 'typed 1000' out && grep -qx 'the end' out"
check "log failure reported once" "[[ \$(grep -c '^log file $work/big.log could' out) -eq 1 ]]"
check "command log failure reported once" "[[ \$(grep -c '^command log file $work/cmds.txt could' out) -eq 1 ]]"
check "both closed" "[[ \$(grep -A1 -x '. log query' out | tail -n 1) == '(closed)' ]] && grep -qx '    cmdlog:  (closed)' out"
check "log cut at the limit" "[[ \$(stat -c %s big.log) -le 8192 ]]"
report
