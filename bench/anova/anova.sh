#!/bin/bash
# Benchmark of anova y a b a*b: (a) N = 200,000 with 20 x 20 levels, (b)
# N = 1,000,000 with 40 x 40 levels (set matsize 2000), each at one
# processor, four and all of them, partial sums of squares (the design pass,
# the fit and the three term hypotheses); then the peers on the data of (a):
# R anova(lm()) with car::Anova(type = 3), statsmodels ols with anova_lm.
# The peak resident size of each run is reported by /usr/bin/time.
#   usage: anova.sh TALVO-PX SYSDIR
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
run() {  # n levels procs
  cat >"$work/bench.do" <<EOD
set memory 4000m
set matsize 2000
set obs $1
generate int a = mod(_n * 7919, $2) + 1
generate int b = mod(int(_n / $2) * 104729 + _n * 13, $2) + 1
generate double y = 0.1 * a + 0.05 * b + 0.3 * (a == b) + mod(_n * 7927, 1009) / 1009
set processors $3
timer clear
timer on 1
quietly anova y a b a*b
timer off 1
quietly timer list
display "anova N $1 levels $2 procs $3: " %8.3f r(t1) " s  F_3 " %9.4f e(F_3)
EOD
  (cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work /usr/bin/time -f "  peak RSS %M kB" "$prog" -q <bench.do 2>&1 |
    grep -E "^anova N|peak RSS")
}
procs="1 4"
((all > 4)) && procs="$procs $all"
((all < 4)) && procs="1 $all"
for p in $procs; do run 200000 20 $p; done
for p in $procs; do run 1000000 40 $p; done
echo "--- R: anova(lm()) and car::Anova(type = 3), N 200000, 20 x 20"
/usr/bin/time -f "  peak RSS %M kB" Rscript "$here/anova_peers.R" 200000 20 2>&1
echo "--- statsmodels ols + anova_lm (typ 1 and 3), N 200000, 20 x 20, 1 BLAS thread"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/time -f "  peak RSS %M kB" /usr/bin/python3 "$here/anova_peers.py" 200000 20 2>&1
