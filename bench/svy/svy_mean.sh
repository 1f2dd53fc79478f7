#!/bin/bash
# Benchmark of the survey prefix as a user runs it: svy: mean y1 y2 on N
# rows (default 10^6) under two designs declared by svyset, 10,000 PSUs
# with pweights (psu) and the same in 1,000 strata (strata), then svy:
# total y1 y2 (total) and svy: ratio y1/y2 (ratio) under the second, the
# rows in design order, at one processor and at P (default 8); then R's
# svymean, svytotal and svyratio on the same data in the same run. Prints
# both times, the ratios and the speed-up, with the machine's load before
# and after. Each time is the least of BENCH_REPS runs (default 3),
# Talvo's and R's alike; Talvo's runs at 1 and at P take turns, so that a
# change of the machine's load weighs on both.
#   usage: svy_mean.sh TALVO-PX SYSDIR [N [P]]
#   (SVY_BENCH_NO_R=1 leaves R out: Talvo's times alone, for quick
#   comparisons of two builds)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ratio_table.sh"
bench_init "$@"
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $N
generate long i = _n - 1
generate s = floor(i * 1000 / $N) + 1
generate long u = floor(i * 10000 / $N) + 1
generate double y1 = mod(7 * i + 3, 23)
generate double y2 = mod(5 * i, 17)
generate double w = 1 + mod(i, 5)
foreach d in psu strata total ratio {
  if "\`d'" == "psu" quietly svyset u [pw=w]
  else quietly svyset u [pw=w], strata(s)
  local cmd = cond("\`d'" == "total", "total y1 y2", cond("\`d'" == "ratio", "ratio y1/y2", "mean y1 y2"))
  local best1 = .
  local bestP = .
  forvalues rep = 1/$R {
    foreach procs in 1 $P {
      bench_procs \`procs'
      timer clear
      timer on 1
      quietly svy: \`cmd'
      timer off 1
      quietly timer list
      local k = cond(\`procs' == 1, "1", "P")
      local best\`k' = min(\`best\`k'', r(t1))
      if \`procs' == 1 {
        matrix V = e(V)
        local se = sqrt(V[1, 1])
      }
    }
  }
  display "T \`d' 1 " %9.3f \`best1' " " %18.12g \`se'
  display "T \`d' $P " %9.3f \`bestP'
}
EOD
bench_talvo "$work/bench.do" "$work/talvo.txt"
if [[ ${SVY_BENCH_NO_R:-} ]]; then
  cat "$work/talvo.txt"
  exit 0
fi
Rscript "$here/svy_mean_peers.R" "$N" "$R" >"$work/peer.txt"
bench_table "$P" "$work/talvo.txt" "$work/peer.txt"
