#!/bin/bash
# Benchmark of the adaptive points, the random-effects linear fit and GEE on
# G panels of 8 (default 100,000) with 5 covariates: _GetAdap ... logit,
# xtreg ..., mle and xtgee ..., family(binomial) corr(exchangeable) robust,
# each at one processor and at P (default 8; BENCH_PROCS sets it), with
# the machine's load (xtgee's time the least of BENCH_REPS runs, default
# 3); then lme4's lmer(REML = FALSE) and geepack's geeglm on the same data,
# and the shared table of the times, the ratios to the peers at 1 and at P,
# the speed-up and the values of both: the log likelihoods of xtreg and
# lmer, the coefficients of x1 of xtgee and geeglm (and xtgee's
# iterations). _GetAdap, which has no peer, is listed before the table.
#   usage: re_gee.sh TALVO-PX SYSDIR [G]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$1" "$2"
G=${3:-100000}
n=$((G * 8))
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $n
generate long id = ceil(_n / 8)
local primes 7919 7927 7933 7937 7949
local xs
generate double xb = .2
forvalues k = 1/5 {
  local p : word \`k' of \`primes'
  generate double x\`k' = mod(_n * \`p', 1009) / 1009 - .5
  replace xb = xb + x\`k' * (mod(\`k', 3) - 1) / 2
  local xs \`xs' x\`k'
}
generate double u = (mod(id * 37, 11) - 5) / 5
generate byte y = mod(_n * 104729, 2003) / 2003 < 1 / (1 + exp(-(xb + u)))
generate double yn = xb + u + (mod(_n * 7907, 2003) / 2003 - .5) * 2
generate double s = 1
generate double h = 0
matrix b = J(1, 7, .1)
foreach procs in 1 $P {
  bench_procs \`procs'
  timer clear
  timer on 1
  quietly _GetAdap y \`xs', shat(s) hh(h) ivar(id) b(b) logit
  timer off 1
  quietly timer list
  display "X _GetAdap logit procs \`=c(processors)' panels $G: " %8.3f r(t1) " s"
}
foreach procs in 1 $P {
  bench_procs \`procs'
  timer clear
  timer on 1
  quietly xtreg yn \`xs', i(id) mle
  timer off 1
  quietly timer list
  display "T xtreg_mle \`procs' " %9.3f r(t1) " " %20.6f e(ll)
}
foreach procs in 1 $P {
  bench_procs \`procs'
  local best = .
  forvalues rep = 1/$R {
    timer clear
    timer on 1
    quietly xtgee y \`xs', i(id) family(binomial) link(logit) corr(exchangeable) robust
    timer off 1
    quietly timer list
    local best = min(\`best', r(t1))
  }
  matrix bg = e(b)
  display "T xtgee \`procs' " %9.3f \`best' " " %17.12f bg[1,1] " " e(ic)
}
EOD
echo "random effects and GEE on $G panels of 8"
bench_talvo "$work/bench.do" "$work/talvo.txt"
grep "^X " "$work/talvo.txt" | cut -c3-
Rscript "$here/re_gee_peers.R" "$G" >"$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
