#!/bin/bash
# Benchmark of difference GMM: zodarer ..., twostep and the Kova road over
# the _xtdpd_ built-ins (tests/script/stats/panel/fixtures/xtdpd_gmm.do.in)
# against R's pgmm(model = "twosteps") on the same G panels of 10 periods
# (default 10,000), lags(1), 45 instruments. Prints the three times and
# the ratios zodarer / pgmm (goal at most 0.5) and Kova / zodarer (goal at
# most 2).
#   usage: xtab.sh TALVO-PX SYSDIR [G]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
G=${3:-10000}
here=$(cd "$(dirname "$0")" && pwd)
gmm=$here/../../tests/script/stats/panel/fixtures/xtdpd_gmm.do.in
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
Rscript "$here/xtab_data.R" "$work/panel.csv" "$G" | tee "$work/r.txt"
xs="x1 x2 x3 x4 x5 x6 x7 x8 x9"
cat >"$work/bench.do" <<EOD
set memory 2000m
quietly run $gmm
insheet using panel.csv, clear double
sort id t
timer clear
timer on 1
quietly zodarer y $xs, lags(1) i(id) t(t) twostep
timer off 1
matrix bz = e(b)
timer on 2
char _dta[_TSpanel] id
char _dta[_TStvar] t
quietly {
  generate double dy = D.y
  generate double dl1 = L.dy
  foreach v in $xs {
    generate double d\`v' = D.\`v'
  }
}
kova: xs = tokens("$xs"); b = xtdpd_gmm("dy", ("dl1", "d" :+ xs), "d" :+ xs, "y", "t", "id", 1)
timer off 2
quietly timer list
display "zodarer twostep panels $G: " %8.3f r(t1) " s (b1 " %12.10g bz[1,1] ")"
display "Kova road twostep panels $G: " %8.3f r(t2) " s"
kova: printf("Kova road and zodarer differ by %g\n", mreldif(b, tv_matrix("bz")))
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^zodarer\|^Kova" | tee "$work/t.txt"
awk '/^pgmm/ {p = $(NF-3)} /^zodarer/ {z = $(NF-3)} /^Kova road twostep/ {k = $(NF-1)}
     END {printf "ratio zodarer / pgmm: %.3f (goal <= 0.5); Kova / zodarer: %.3f (goal <= 2)\n", z / p, k / z}' \
  "$work/r.txt" "$work/t.txt"
