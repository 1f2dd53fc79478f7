#!/bin/bash
# Benchmark of cluster kmeans as a user runs it: k(5) from the first 5
# observations on 2, 5, 10 and 20 variables (KM_VARS) of each size in
# KM_SIZES (default 5000, 20000, 10^5 and N, N default 10^6), at one
# processor and at P (default 8); then R's kmeans (algorithm = "Lloyd")
# from the same starting centres in the same run. Prints both times, the
# ratios and the speed-up, the group sizes of both (which must agree) and
# the load. Below 2 x 10^5 observations a time is that of a run of as many
# fits as make 2 x 10^5 observations, divided by their number (the clocks
# count milliseconds; each fit's group variable but the last is dropped
# before the next, as a user would); each time is the least of BENCH_REPS
# such runs (default 3), Talvo's and R's.
#   usage: kmeans.sh TALVO-PX SYSDIR [N [P]]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$@"
sizes=${KM_SIZES:-5000 20000 100000 $N} vars=${KM_VARS:-2 5 10 20}
cat >"$work/bench.do" <<EOD
set memory 4000m
local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011 8017 8039 8053 8059 8069 8081 8087 8089 8093 8101
foreach n in $sizes {
  foreach p in $vars {
    clear
    quietly set obs \`n'
    forvalues q = 1/\`p' {
      local pr : word \`q' of \`primes'
      quietly generate double x\`q' = mod(_n * \`pr', 10007) / 10007 + mod(_n * (\`q' + 3), 101) / 997
    }
    local m = max(1, floor(200000 / \`n'))
    foreach procs in 1 $P {
      bench_procs \`procs'
      local secs = .
      forvalues rep = 1/$R {
        timer clear
        timer on 1
        forvalues i = 1/\`m' {
          quietly cluster kmeans x1-x\`p', k(5) name(g\`procs'_\`rep'_\`i')
          if \`i' < \`m' {
            drop g\`procs'_\`rep'_\`i'
          }
        }
        timer off 1
        quietly timer list
        local secs = min(\`secs', r(t1) / \`m')
      }
      local sizes
      forvalues j = 1/5 {
        quietly count if g\`procs'_${R}_\`m' == \`j'
        local sizes \`sizes' \`r(N)'
      }
      quietly drop g*
      display "T km_\`p'v_\`n' \`procs' " %9.4f \`secs' " \`sizes'"
    }
  }
}
EOD
bench_talvo "$work/bench.do" "$work/talvo.txt"
Rscript "$here/kmeans_peers.R" "$R" "$sizes" "$vars" >"$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
