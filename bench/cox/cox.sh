#!/bin/bash
# Benchmark of the proportional-hazards fit: cox t x1-x5, dead(d) on N
# subjects (default 1,000,000) with breslow, efron, robust and mgale(), at
# one processor and at all of them; then R's coxph on the same data.
#   usage: cox.sh TALVO-PX SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
N=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 3000m
clear
set obs $N
local primes 7919 7927 7933 7937 7949
forvalues k = 1/5 {
  local p : word \`k' of \`primes'
  generate double x\`k' = mod(_n * \`p', 1009) / 1009 - .5
}
generate double u = (mod(_n * 104729, 999983) + .5) / 999983
generate double t = ceil(-ln(u) * exp(-(.5*x1 - .3*x2 + .2*x3 + .1*x4 - .4*x5)) * 4000000)
generate byte d = mod(_n * 7, 10) >= 3
foreach procs in 1 $all {
  set processors \`procs'
  foreach opt in breslow efron "breslow robust" "breslow mgale(m\`procs')" {
    timer clear
    timer on 1
    quietly cox t x1-x5, dead(d) \`opt'
    timer off 1
    quietly timer list
    display "cox \`opt' procs \`procs' N $N: " %8.3f r(t1) " s  ll " %15.6f e(ll)
  }
}
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^cox"
Rscript "$here/cox_peers.R" "$N"
