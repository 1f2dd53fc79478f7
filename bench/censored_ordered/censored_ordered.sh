#!/bin/bash
# Benchmark of the censored, ordered, conditional and quantile regression
# engines at one processor and at all of them: _tobit with 10 regressors on
# N observations (about 30% censored at 0), _ologit/_oprobit on N/5 x 10
# with 5 categories, _clogit on N/5 observations in groups of 5 with 1-2
# positives, _qreg on N/10 x 5 at q = .5 and .9; then R's survreg, polr,
# clogit(method = "exact") and rq(method = "br") on the same data.
#   usage: censored_ordered.sh TALVO-PX SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
n=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 2000m
program define mkdata
  args n
  clear
  set obs \`n'
  local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011
  forvalues k = 1/10 {
    local p : word \`k' of \`primes'
    generate double x\`k' = mod(_n * \`p', 1009) / 1009 + \`k' / 10
  }
  generate double eta = 0.5 * (x1 - x2) + 0.3 * (x3 - x4) - 0.2 * (x5 - x6) + 0.1 * (x7 - x8 + x9 - x10)
  generate double u = (mod(_n * 104729, 2003) + 0.5) / 2003
end
program define timeit
  args label
  timer off 1
  quietly timer list
  display "\`label': " %8.3f r(t1) " s"
  timer clear
end
mkdata $n
generate double y = max(0, 0.55 + eta + invnormal(u))
foreach procs in 1 $all {
  set processors \`procs'
  timer clear
  timer on 1
  quietly _tobit y x1-x10, ll(0)
  timeit "_tobit procs \`procs' N $n"
}
mkdata \`=$n/5'
generate double lat = eta + ln(u / (1 - u))
generate byte yo = 1 + (lat > -1) + (lat > -0.3) + (lat > 0.4) + (lat > 1.1)
foreach procs in 1 $all {
  set processors \`procs'
  foreach cmd in _ologit _oprobit {
    timer clear
    timer on 1
    quietly \`cmd' yo x1-x10
    timeit "\`cmd' procs \`procs' N \`=_N'"
  }
}
generate long g = ceil(_n / 5)
generate byte pos = _n - 5 * (g - 1)
generate byte yg = pos == 1 + mod(g * 7, 5) | (mod(g, 2) == 0 & pos == 1 + mod(g * 11 + 2, 5))
quietly _logit yg x1-x10
timer clear
timer on 1
quietly _clogit yg x1-x10, group(g)
timeit "_clogit N \`=_N'"
mkdata \`=$n/10'
generate double yq = 1 + x1 - x2 + 0.5 * x3 + x4 - x5 + invnormal(u)
foreach procs in 1 $all {
  set processors \`procs'
  foreach q in .5 .9 {
    timer clear
    timer on 1
    quietly _qreg yq x1-x5, quantile(\`q')
    timeit "_qreg q \`q' procs \`procs' N \`=_N'"
  }
}
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <bench.do | grep -E "^_(tobit|ologit|oprobit|clogit|qreg)"
echo "--- R"
Rscript "$here/censored_ordered_peers.R" "$n"
