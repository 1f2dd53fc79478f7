#!/usr/bin/env bash
# _datasignature, fast and full, on 10^7 observations of 4 doubles, 2
# floats, 2 longs, an int and a byte (the program's own timer), then numpy's
# two passes over records of the same layout.
# usage: datasignature.sh TALVO-PX SYSDIR
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${N:-10000000}
printf '%s\n' 'quietly set memory 1200m' "quietly set obs $n" 'set seed 1' \
  'forvalues i = 1/4 {' 'quietly generate double d`i'"'"' = runiform()' '}' \
  'forvalues i = 1/2 {' 'quietly generate float f`i'"'"' = runiform()' '}' \
  'forvalues i = 1/2 {' 'quietly generate long l`i'"'"' = floor(1e6 * runiform())' '}' \
  'quietly generate int i1 = floor(1000 * runiform())' 'quietly generate byte b1 = floor(100 * runiform())' \
  'timer clear' 'timer on 1' 'quietly _datasignature, fast' 'timer off 1' \
  'timer on 2' 'quietly _datasignature' 'timer off 2' 'quietly timer list' \
  "display \"talvo-px _datasignature, fast: \" %6.1f r(t1) * 1e9 / $n \" ns per observation\"" \
  "display \"talvo-px _datasignature:       \" %6.1f r(t2) * 1e9 / $n \" ns per observation\"" |
  "$prog" -q | grep '^talvo-px'
/usr/bin/python3 "$(dirname "$0")/datasignature_numpy.py" "$n"
