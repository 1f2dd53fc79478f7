#!/bin/bash
# Benchmark of the proportional-hazards fit: cox t x1-x5, dead(d) on N
# subjects (default 1,000,000), Breslow and Efron, with few tied failure
# times (t), with many (t1: times to one decimal, about 150 distinct
# times) and on a grid of 1/200 (t2), at one processor and at P (default 8); then R's coxph on the same
# data in the same run. Prints both times, the ratio Talvo/coxph at 1 and
# at P processors and the speed-up, with the machine's load before and
# after; robust and mgale() are timed for Talvo alone. Each time is the
# least of BENCH_REPS runs (default 3), Talvo's and R's, as the machine is
# shared.
#   usage: cox.sh TALVO-PX SYSDIR [N [P]]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$@"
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
generate double e = -ln(u) * exp(-(.5*x1 - .3*x2 + .2*x3 + .1*x4 - .4*x5))
generate double t = ceil(e * 4000000)
generate double t1 = max(floor(e * 10 + .5) / 10, .1)
generate double t2 = ceil(e * 200) / 200
generate byte d = mod(_n * 7, 10) >= 3
foreach procs in 1 $P {
  bench_procs \`procs'
  foreach tv in t t1 t2 {
    foreach m in breslow efron {
      local best = .
      forvalues rep = 1/$R {
        timer clear
        timer on 1
        quietly cox \`tv' x1-x5, dead(d) \`m'
        timer off 1
        quietly timer list
        local best = min(\`best', r(t1))
      }
      matrix b = e(b)
      display "T \`m'_\`tv' \`procs' " %9.3f \`best' " " %20.6f e(ll) " " %17.12f b[1,1] " " %17.12f b[1,5]
    }
  }
  foreach opt in robust "mgale(m\`procs')" {
    timer clear
    timer on 1
    quietly cox t x1-x5, dead(d) \`opt'
    timer off 1
    quietly timer list
    display "X cox \`opt' procs \`=c(processors)': " %8.3f r(t1) " s"
  }
}
EOD
bench_talvo "$work/bench.do" "$work/talvo.txt"
grep "^X " "$work/talvo.txt" | cut -c3-
Rscript "$here/cox_peers.R" "$N" "$R" >"$work/peer.txt"
grep -v "^R " "$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
