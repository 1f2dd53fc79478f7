#!/bin/bash
# Benchmark of cluster kmeans as a user runs it: k(5) on two variables of N
# observations (default 10^6) from the first 5 observations, at one
# processor and at P (default 8); then R's kmeans (algorithm = "Lloyd")
# from the same starting centres in the same run. Prints both times, the
# ratios and the speed-up, whether the group sizes agree, and the load.
# Each time is the least of BENCH_REPS runs (default 3), Talvo's and R's.
#   usage: kmeans.sh TALVO-PX SYSDIR [N [P]]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$@"
cat >"$work/bench.do" <<EOD
set memory 1000m
clear
set obs $N
generate double x1 = mod(_n * 7919, 10007) / 10007 + mod(_n * 4, 101) / 997
generate double x2 = mod(_n * 7927, 10007) / 10007 + mod(_n * 5, 101) / 997
foreach procs in 1 $P {
  bench_procs \`procs'
  local secs = .
  forvalues rep = 1/$R {
    timer clear
    timer on 1
    quietly cluster kmeans x1 x2, k(5) name(g\`procs'_\`rep')
    timer off 1
    quietly timer list
    local secs = min(\`secs', r(t1))
  }
  rename g\`procs'_$R g\`procs'
  local sizes
  forvalues j = 1/5 {
    quietly count if g\`procs' == \`j'
    local sizes \`sizes' \`r(N)'
  }
  display "T kmeans \`procs' " %9.3f \`secs' " \`sizes'"
}
EOD
bench_talvo "$work/bench.do" "$work/talvo.txt"
Rscript "$here/kmeans_peers.R" "$N" "$R" >"$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
