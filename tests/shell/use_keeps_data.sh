#!/usr/bin/env bash
# use keeps the data in memory when it cannot load a file: a dataset file
# read from a pipe (which cannot be checked before the data go) whose
# records are cut short (append and merge alike), and a use ... if ... using whose copy of the data
# cannot be made because the temporary folder is unusable (missing, or a
# file): then the message names the folder and the system's reason, the
# code is 603, and the data stay; preserve says the same. A whole file
# through a pipe loads.
# usage: use_keeps_data.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
enter_home_workdir

run 'set obs 50' 'generate double x = _n' 'save whole' 'clear' \
  'set obs 3' 'generate z = 4 - _n' 'save keep'
head -c $(($(stat -c %s whole.dta) - 5)) whole.dta >cut.dta
mkfifo pipe.dta

# The pipe's writer: the file given, then the end.
feed() { cat "$1" >pipe.dta & }
feed cut.dta
run 'use keep' 'capture noisily use pipe' 'display "kept " _rc " " _N " " c(k) " " z[1]'
check "a cut file through a pipe is corrupt" "grep -q '^file pipe.dta is corrupt$' out"
check "a cut file through a pipe keeps the data" "grep -q '^kept 688 3 1 3$' out"
# append and merge change the data as they read: from a pipe they keep a
# copy first (x, a float here, would have become a double).
feed cut.dta
run 'set obs 2' 'generate float x = 7' 'capture noisily append using pipe' \
  'display "appended " _rc " " _N " " c(k) " `: type x'"'"' " x[2]'
check "append of a cut file through a pipe keeps the data" "grep -q '^appended 688 2 1 float 7$' out"
feed cut.dta
run 'set obs 2' 'generate float x = 7' 'capture noisily merge using pipe, update replace' \
  'display "merged " _rc " " _N " " c(k) " `: type x'"'"' " x[2]'
check "merge of a cut file through a pipe keeps the data" "grep -q '^merged 688 2 1 float 7$' out"
feed whole.dta
run 'use keep' 'use pipe' 'display "loaded " _N " " c(k) " " x[50]'
check "a whole file through a pipe loads" "grep -q '^loaded 50 1 50$' out"

touch afile
for t in "$work/nosuch:No such file or directory" "$work/afile:Not a directory"; do
  dir=${t%%:*} why=${t#*:}
  TALVOTMP=$dir run 'use keep' 'capture noisily use z if z < 3 using keep' \
    'display "kept " _rc " " _N " " z[1]' 'capture noisily preserve' 'display "preserve " _rc'
  msg="    \"$dir\": $why"
  check "use if: the folder and the reason ($why)" \
    "grep -qx 'the data in memory could not be copied to the temporary folder' out && grep -qxF '$msg' out"
  check "use if: 603 and the data kept ($why)" "grep -q '^kept 603 3 3$' out"
  check "preserve: the same message and 603 ($why)" \
    "[[ \$(grep -cxF '$msg' out) -eq 2 ]] && grep -q '^preserve 603$' out"
done
report
