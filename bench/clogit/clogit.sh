#!/bin/bash
# Benchmark of the conditional-logit evaluator: _clogit_lf with lnf(),
# grad() and h() on G groups of 10 (default 100,000) with 1 and with 3
# positives and 5 covariates, at one processor and at all of them; then R's
# clogit(method = "exact") with iter.max = 0 on the same data.
#   usage: clogit.sh TALVO-PX SYSDIR [G]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
G=${3:-100000}
n=$((G * 10))
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $n
local primes 7919 7927 7933 7937 7949
forvalues k = 1/5 {
  local p : word \`k' of \`primes'
  generate double x\`k' = mod(_n * \`p', 1009) / 1009 + \`k' / 10
}
generate long g = ceil(_n / 10)
generate byte pos = _n - 10 * (g - 1)
generate byte y1 = pos == 1 + mod(g * 7, 10)
generate byte y3 = pos == 1 + mod(g * 7, 10) | pos == 1 + mod(g * 7 + 3, 10) | pos == 1 + mod(g * 7 + 6, 10)
matrix b = (0.5, -0.3, 0.2, 0.1, -0.4)
foreach procs in 1 $all {
  set processors \`procs'
  foreach y in y1 y3 {
    timer clear
    timer on 1
    quietly _clogit_lf \`y' x1-x5, group(g) beta(b) lnf(ll) grad(G) h(H)
    timer off 1
    quietly timer list
    display "_clogit_lf \`y' procs \`procs' groups $G: " %8.3f r(t1) " s"
  }
}
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^_clogit_lf"
Rscript "$here/clogit_peers.R" "$G"
