#!/usr/bin/env bash
# The program's command line: usage errors, accepted options, start-up notes,
# the first command and exit statuses (1 for every start-up that fails).
# usage: command_line.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
: >e.do

usage_line='talvo-px:  usage:  talvo-px [-h -k# -m# -v# -p# -c -q -s -b] ["talvo command"]'
for opt in -h -k5 -m0 -v2047 -v32768 -p2 -kx -z -k -m -o -ox -q5 -v2048x; do
  "$prog" "$opt" <e.do >out 2>err; st=$?
  check "$opt exits 1" "[[ $st -eq 1 ]]"
  check "$opt writes nothing to stdout" "[[ ! -s out ]]"
  check "$opt first stderr line empty" "[[ -z \$(sed -n 1p err) ]]"
  check "$opt usage on stderr" "[[ \$(sed -n 2p err) == \"\$usage_line\" ]]"
  check "$opt usage ends with note" "[[ \$(tail -n 1 err) == '             -b is better than \"talvo-px < filename > filename\".' ]]"
done
# Every option the program takes is explained.
"$prog" -h <e.do >out 2>err
for opt in -h -k# -m# -v# -p# -c -q -s -b; do
  check "usage explains $opt" "grep -q '^             $opt  ' err"
done

"$prog" -K2048 -l -o5 -q <e.do >out 2>err; st=$?
check "-K2048 -l -o5 -q starts" "[[ $st -eq 0 && ! -s err ]]"
"$prog" -p1 -m1 -k10 -v32767 -Q <e.do >out 2>err; st=$?
check "bounds accepted" "[[ $st -eq 0 && ! -s err ]]"

"$prog" -m20 -v2048 <e.do >out 2>err
cat >expect <<'X'
Notes:
      1.  (-m# option or -set memory-) 20.00 MB allocated to data
      2.  (-v# option or -set maxvar-) 2048 maximum variables
      3.  Command line editing disabled
      4.  Talvo running in batch mode
X
check "notes" "grep -A4 '^Notes:\$' out | diff -q expect - >/dev/null"

"$prog" -q foo bar <e.do >out 2>err; st=$?
check "first command echoed with trailing blank" "grep -qx '\. foo bar ' out"
check "first command unrecognized" "grep -qx 'unrecognized command:  foo' out && grep -qx 'r(199);' out"
check "first command exit status" "[[ $st -eq 0 ]]"
"$prog" -q 1abc <e.do >out
check "invalid first word" "grep -qx 'unrecognized command:  1abc invalid command name' out"

long=$(printf 'x%.0s' $(seq 1 1000))
"$prog" -q "$long" <e.do >out 2>err; st=$?
check "over-long first command refused" "[[ $st -eq 1 && ! -s out && -s err ]]"

"$prog" -u /tmp/ <e.do >out 2>err; st=$?
check "-u without a signed executable installs nothing" "[[ $st -eq 1 && ! -s out ]] && grep -q 'is not installed' err"

printf 'foo\n' | "$prog" -q >out 2>err; st=$?
check "piped input ends cleanly" "[[ $st -eq 0 ]]"

SYSDIR_TALVO=$work/none "$prog" -q <e.do >out 2>err; st=$?
check "missing installation directory" "[[ $st -eq 1 ]] && grep -qx 'cannot find Talvo directory' err"

report
