#!/usr/bin/env bash
# The legacy histogram and scatterplot matrix on large data: M normal
# values (default 10^7) through graph7 v, bin(50) and translate to EPS,
# and 5 variables of N observations (default 10^5) through graph7 a b c d
# e, matrix and translate, each stage timed by the program's own timer at
# set processors 1 and at all processors; beside it R's postscript()
# device with hist(v, breaks = 50) and pairs() on the same data.
# usage: legacy_types.sh TALVO-PX SYSDIR [M [N]]
set -u
prog=$1 sysdir=$2
m=${3:-10000000}
n=${4:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for procs in 1 max; do
  cat >"$work/bench.do" <<DO
clear
quietly set memory 1024m
local p = cond("$procs" == "max", c(processors_max), 1)
quietly set processors \`p'
quietly set obs $m
set seed 1
quietly gen double v = invnorm(uniform())
foreach w in a b c d e {
    quietly gen double \`w' = invnorm(uniform()) if _n <= $n
}
timer clear
timer on 1
graph7 v, bin(50)
timer off 1
timer on 2
quietly translate @Graph h.eps, translator(Graph2eps) replace
timer off 2
timer on 3
graph7 a b c d e in 1/$n, matrix
timer off 3
timer on 4
quietly translate @Graph m.eps, translator(Graph2eps) replace
timer off 4
quietly timer list
display "processors \`p'"
display "graph7 v, bin(50)    " %7.3f r(t1) " s"
display "translate histogram  " %7.3f r(t2) " s"
display "graph7 ..., matrix   " %7.3f r(t3) " s"
display "translate matrix     " %7.3f r(t4) " s"
DO
  (cd "$work" && TMPDIR=$work SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log")
  grep -E "^(processors|graph7|translate) |^r\(" "$work/log"
done
if command -v Rscript >/dev/null; then
  (cd "$work" && Rscript -e "set.seed(1); m <- $m; n <- $n; v <- rnorm(m); d <- matrix(rnorm(5 * n), n, 5);
    t <- system.time({postscript('rh.eps', width = 6, height = 4); hist(v, breaks = 50); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R postscript() + hist(v, breaks = 50): %7.3f s\n', t));
    t <- system.time({postscript('rp.eps', width = 6, height = 4); pairs(d); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R postscript() + pairs():              %7.3f s\n', t))")
fi
