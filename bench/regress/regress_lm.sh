#!/bin/bash
# Side-by-side benchmark of regress and qreg as a user runs them: regress y
# on 3 and on 10 regressors at each size in RG_SIZES (default 10^3, 10^4,
# 10^5, 1.6 x 10^5, 1.7 x 10^5, 10^6 and 10^7, the middle ones around the
# old cap of the extended solution), and qreg y on 3 regressors at each
# size in QR_SIZES (default 10^5 and 10^6), at one processor and at P
# (default 8); then R's lm and quantreg's rq (method "fn"; "br", its
# default, at 10^5 only, as it takes minutes beyond) on the same data in the
# same run. Below 10^6 observations a time of regress is that of as many
# fits as make 10^6 observations, divided by their number (the clocks count
# milliseconds); each time is the least of BENCH_REPS runs (default 3).
# Prints both times, the ratios and the speed-up, the coefficients of x1
# and the constant of both, and the load.
#   usage: regress_lm.sh TALVO-PX SYSDIR [N [P]]   (N unused)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$@"
sizes=${RG_SIZES:-1000 10000 100000 160000 170000 1000000 10000000} qsizes=${QR_SIZES:-100000 1000000}
cat >"$work/bench.do" <<EOD
set memory 6000m
program define mkdata
  args n
  clear
  quietly set obs \`n'
  local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011
  quietly generate double y = mod(_n * 104729, 2003) / 1001 - 1
  forvalues k = 1/10 {
    local p : word \`k' of \`primes'
    quietly generate double x\`k' = mod(_n * \`p', 1009) / 1009 + \`k' / 10
    quietly replace y = y + \`k' * x\`k'
  }
end
program define timeit
  gettoken task 0 : 0
  gettoken procs 0 : 0
  gettoken m 0 : 0
  local secs = .
  forvalues rep = 1/$R {
    timer clear
    timer on 1
    forvalues i = 1/\`m' {
      quietly \`0'
    }
    timer off 1
    quietly timer list
    local secs = min(\`secs', r(t1) / \`m')
  }
  display "T \`task' \`procs' " %10.5f \`secs' " " %17.12f _b[x1] " " %17.12f _b[_cons]
  global lastsecs \`secs'
end
foreach n in $sizes {
  mkdata \`n'
  local m = max(1, floor(1000000 / \`n'))
  foreach procs in 1 $P {
    bench_procs \`procs'
    timeit reg3_\`n' \`procs' \`m' regress y x1 x2 x3
    timeit reg10_\`n' \`procs' \`m' regress y x1-x10
  }
}
foreach n in $qsizes {
  mkdata \`n'
  foreach procs in 1 $P {
    bench_procs \`procs'
    timeit qreg_fn_\`n' \`procs' 1 qreg y x1 x2 x3
    if \`n' <= 100000 {
      display "T qreg_br_\`n' \`procs' " %10.5f \$lastsecs " " %17.12f _b[x1] " " %17.12f _b[_cons]
    }
  }
}
EOD
bench_talvo "$work/bench.do" "$work/talvo.txt"
Rscript "$here/regress_lm_peers.R" "$R" "$sizes" "$qsizes" >"$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
