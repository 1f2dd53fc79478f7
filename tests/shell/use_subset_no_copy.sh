#!/usr/bin/env bash
# use with a variable list or an in range checks them against the file
# before the data in memory go, so it keeps no copy of those data: with a
# temporary folder that cannot be made, such a use still replaces the data
# in memory, and one refused for a name or a range still leaves them. The
# file's descriptors are read before the data go too: every use refuses
# damaged ones and leaves the data.
# usage: use_subset_no_copy.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir
# A folder below a plain file cannot be made, not even by the superuser.
: >plain
export TALVOTMP=$work/plain/tmp

run 'set obs 3' 'generate x = _n' 'generate str3 s = "a" + string(_n)' 'save f' \
    'clear' 'set obs 5' 'generate z = 1' \
    'use x using f, clear' \
    'display "one " _N " " c(k) " " x[3]' \
    'use in 2/l using f, clear' \
    'display "two " _N " " c(k) " " x[1] " " s[2]' \
    'replace x = 9 in 1' \
    'use s x* in 3 using f, clear' \
    'display "three " _N " " c(k) " " x[1] " " s[1]' \
    'use f' 'use s using f' \
    'display "four " _N " " c(k) " " s[1]' \
    'set obs 4' \
    'capture use nosuch using f, clear' \
    'display "five " _rc " " _N " " c(k) " " s[1]' \
    'capture use s in -1 using f, clear' \
    'display "six " _rc " " _N " " c(k) " " s[1]' \
    'capture use in 2/4 using f, clear' \
    'display "seven " _rc " " _N " " c(k) " " s[1]'
check "variable list" "grep -qxF 'one 3 1 3' out"
check "in range" "grep -qxF 'two 2 2 2 a3' out"
check "variable list and in range over changed data" "grep -qxF 'three 1 2 3 a3' out"
check "variable list over unchanged data without clear" "grep -qxF 'four 3 1 a1' out"
check "name refused, data kept" "grep -qxF 'five 111 4 1 a1' out"
check "range before the start refused, data kept" "grep -qxF 'six 198 4 1 a1' out"
check "range past the end refused, data kept" "grep -qxF 'seven 198 4 1 a1' out"
check "no error besides the refusals" "! grep -q '^r(' out"

# The header and part of the variable names.
head -c 120 f.dta >cut.dta
run 'use f' 'replace x = 9 in 1' \
    'capture use in 1 using cut, clear' \
    'display "eight " _rc " " _N " " c(k) " " x[1]' \
    'capture use x using cut, clear' \
    'display "nine " _rc " " _N " " c(k) " " x[1]' \
    'capture use cut, clear' \
    'display "ten " _rc " " _N " " c(k) " " x[1]'
for k in eight nine ten; do
  check "damaged descriptors refused, data kept ($k)" "grep -qxF '$k 610 3 2 9' out"
done
report
