#!/bin/bash
# Benchmark of xtreg ..., mle on G panels of T (default 200,000 of 5) with
# two covariates: the least of BENCH_REPS runs (default 3) at one processor
# and at P (default 8; BENCH_PROCS sets it), the runs taken in turn, with
# the machine's load; then lme4's lmer(REML = FALSE) on the same data, and
# the shared table of the times, the ratios to lmer at 1 and at P, the
# speed-up and the log likelihoods of both.
#   usage: xtreg_mle.sh TALVO-PX SYSDIR [G [T]]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$1" "$2"
G=${3:-200000}
T=${4:-5}
n=$((G * T))
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $n
generate long id = ceil(_n / $T)
generate double x1 = mod(_n * 7919, 1009) / 1009 - .5
generate double x2 = mod(_n * 7927, 1009) / 1009 - .5
generate double u = (mod(id * 37, 11) - 5) / 5
generate double y = .2 + x1 - .5 * x2 + u + (mod(_n * 7907, 2003) / 2003 - .5) * 2
local best1 = .
local bestp = .
forvalues rep = 1/$R {
  foreach procs in 1 $P {
    bench_procs \`procs'
    timer clear
    timer on 1
    quietly xtreg y x1 x2, i(id) mle
    timer off 1
    quietly timer list
    if \`procs' == 1 {
      local best1 = min(\`best1', r(t1))
      scalar ll1 = e(ll)
    }
    else local bestp = min(\`bestp', r(t1))
  }
}
display "T xtreg_mle 1 " %9.3f \`best1' " " %20.6f ll1
display "T xtreg_mle $P " %9.3f \`bestp'
EOD
echo "xtreg, mle on $G panels of $T"
bench_talvo "$work/bench.do" "$work/talvo.txt"
Rscript "$here/xtreg_mle_peer.R" "$G" "$T" >"$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
