#!/bin/bash
# Benchmark of manova y1 y2 y3 = a b a*b with N = 200,000 and 20 x 20
# levels (set matsize 2000), at one processor and at all of them: the design
# pass, the fit and the four statistics of the model and the three terms;
# the statistics must agree to the bit across processor counts. Then the
# peers on the same data: R summary(manova()) and statsmodels
# MANOVA.from_formula().mv_test(). Peak resident sizes by /usr/bin/time.
#   usage: manova.sh TALVO-PX SYSDIR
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
generate double e = mod(_n * 7927, 1009) / 1009
generate double y1 = 0.1 * a + 0.05 * b + 0.3 * (a == b) + e
generate double y2 = 0.2 * a - 0.1 * b + mod(_n * 6151, 1013) / 1013
generate double y3 = 0.05 * a * b / 20 + mod(_n * 3571, 997) / 997 + 0.5 * e
set processors $3
timer clear
timer on 1
quietly manova y1 y2 y3 = a b a*b
timer off 1
quietly timer list
matrix S = e(stat_3)
display "manova N $1 levels $2 procs $3: " %8.3f r(t1) " s"
display "  Wilks_3 " %21.18g S[1,1] "  Pillai_3 " %21.18g S[2,1]
EOD
  (cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work /usr/bin/time -f "  peak RSS %M kB" "$prog" -q <bench.do 2>&1 |
    grep -E "^manova N|^  Wilks|peak RSS")
}
for p in 1 $all; do run 200000 20 $p; done
echo "--- R: summary(manova()), N 200000, 20 x 20"
/usr/bin/time -f "  peak RSS %M kB" Rscript "$here/manova_peers.R" 200000 20 2>&1
echo "--- statsmodels MANOVA.from_formula().mv_test(), N 200000, 20 x 20, 1 BLAS thread"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/time -f "  peak RSS %M kB" /usr/bin/python3 "$here/manova_peers.py" 200000 20 2>&1
