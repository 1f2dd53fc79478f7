#!/usr/bin/env bash
# The generators (rng_bench), then generate double u = runiform() on 10^7
# observations at 1 and at all processors (the program's own timer), then
# the numpy and R peers.
# usage: rng.sh RNG_BENCH TALVO-PX SYSDIR
set -euo pipefail
"$1"
prog=$2
export SYSDIR_TALVO=$3
all=$(nproc)
for p in 1 "$all"; do
  printf '%s\n' "quietly set processors $p" 'quietly set memory 600m' 'quietly set obs 10000000' \
    'set seed 1' 'timer clear 1' 'timer on 1' 'generate double u = runiform()' 'timer off 1' \
    'quietly timer list 1' 'display "talvo-px generate runiform(), '"$p"' processor(s): " %5.1f r(t1) * 100 " ns per observation"' \
    | "$prog" -q | grep '^talvo-px'
done
echo
/usr/bin/python3 "$(dirname "$0")/rng_numpy.py"
Rscript "$(dirname "$0")/rng.R"
