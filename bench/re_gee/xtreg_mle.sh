#!/bin/bash
# Benchmark of xtreg ..., mle on G panels of T (default 200,000 of 5) with
# two covariates: the least of BENCH_REPS runs (default 3) at one processor
# and at P (default 8; BENCH_PROCS sets it), the runs taken in turn, with
# the machine's load; then lme4's lmer(REML = FALSE) on the same data and
# the ratios.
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
    set processors \`procs'
    timer clear
    timer on 1
    quietly xtreg y x1 x2, i(id) mle
    timer off 1
    quietly timer list
    if \`procs' == 1 local best1 = min(\`best1', r(t1))
    else local bestp = min(\`bestp', r(t1))
  }
}
display "xtreg, mle procs 1 panels $G of $T: " %8.3f \`best1' " s"
display "xtreg, mle procs $P panels $G of $T: " %8.3f \`bestp' " s"
display "xtreg, mle speed-up at $P: " %8.2f \`best1' / \`bestp'
EOD
echo "load before: $(uptime)"
out=$(cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^xtreg")
echo "load after:  $(uptime)"
echo "$out"
peer=$(Rscript "$here/xtreg_mle_peer.R" "$G" "$T")
echo "$peer"
t1=$(echo "$out" | awk '/procs 1 /{print $(NF-1)}')
tp=$(echo "$out" | awk '/procs '"$P"' /{print $(NF-1)}')
tr=$(echo "$peer" | awk '{print $NF}')
awk -v a="$t1" -v b="$tp" -v r="$tr" 'BEGIN{printf "ratio to lmer: %.3f at 1, %.3f at '"$P"'\n", a / r, b / r}'
