#!/usr/bin/env bash
# The legacy graph command on large data: N uniform points (default 10^6)
# through graph7 y x and translate to EPS, and M values (default 10^7)
# through graph7 v, box and translate, each stage timed by the program's
# own timer at set processors 1 and at all processors; beside it R's
# postscript() device with plot(x, y) and boxplot(v) on the same data.
# usage: legacy_scatter.sh TALVO-PX SYSDIR [N [M]]
set -u
prog=$1 sysdir=$2
n=${3:-1000000}
m=${4:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for procs in 1 max; do
  cat >"$work/bench.do" <<DO
clear
quietly set memory 1024m
local p = cond("$procs" == "max", c(processors_max), 1)
quietly set processors \`p'
quietly set obs $m
quietly gen double x = mod(_n * 7919, 100003) / 100003 if _n <= $n
quietly gen double y = mod(_n * 104729, 2003) / 2003 if _n <= $n
quietly gen double v = mod(_n * 7919, 1000003) / 1000003
timer clear
timer on 1
graph7 y x in 1/$n
timer off 1
timer on 2
quietly translate @Graph s.eps, translator(Graph2eps) replace
timer off 2
timer on 3
graph7 v, box
timer off 3
timer on 4
quietly translate @Graph b.eps, translator(Graph2eps) replace
timer off 4
quietly timer list
display "processors \`p'"
display "graph7 y x        " %7.3f r(t1) " s"
display "translate scatter " %7.3f r(t2) " s"
display "graph7 v, box     " %7.3f r(t3) " s"
display "translate box     " %7.3f r(t4) " s"
DO
  (cd "$work" && TMPDIR=$work SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log")
  grep -E "^(processors|graph7|translate) |^r\(" "$work/log"
done
if command -v Rscript >/dev/null; then
  (cd "$work" && Rscript -e "n <- $n; m <- $m; i <- 1:n; x <- (i * 7919) %% 100003 / 100003; y <- (i * 104729) %% 2003 / 2003;
    v <- (1:m * 7919) %% 1000003 / 1000003;
    t <- system.time({postscript('r.eps', width = 6, height = 4); plot(x, y); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R postscript() + plot(x, y): %7.3f s\n', t));
    t <- system.time({postscript('rb.eps', width = 6, height = 4); boxplot(v); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R postscript() + boxplot(v): %7.3f s\n', t))")
fi
