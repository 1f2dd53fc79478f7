#!/bin/bash
# Benchmark of the multinomial logit: _mlogit with 5 outcomes and 10
# regressors on N observations (default 10^6), timed to convergence at one
# processor and at all of them; then statsmodels MNLogit (Newton) and R's
# nnet::multinom on the same data.
#   usage: mlogit.sh TALVO-PX SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
n=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $n
local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011
forvalues k = 1/10 {
  local p : word \`k' of \`primes'
  generate double x\`k' = mod(_n * \`p', 1009) / 1009 + \`k' / 10
}
generate double u = (mod(_n * 104729, 2003) + 0.5) / 2003
generate double e2 = exp(0.5 * (x1 - x2) + 0.2 * x3)
generate double e3 = exp(-0.3 * (x4 - x5) + 0.1 * x6 - 0.2)
generate double e4 = exp(0.4 * (x7 - x8) - 0.1 * x9 + 0.1)
generate double e5 = exp(0.2 * (x10 - x1) + 0.3 * x2 - 0.4)
generate double s = 1 + e2 + e3 + e4 + e5
generate byte y = 1 + (u > 1/s) + (u > (1 + e2)/s) + (u > (1 + e2 + e3)/s) + (u > (1 + e2 + e3 + e4)/s)
foreach procs in 1 $all {
  set processors \`procs'
  timer clear
  timer on 1
  quietly _mlogit y x1-x10
  timer off 1
  quietly timer list
  display "_mlogit procs \`procs' N $n: " %8.3f r(t1) " s"
}
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^_mlogit"
/usr/bin/python3 "$here/mlogit_peers.py" "$n"
Rscript "$here/mlogit_peers.R" "$n"
