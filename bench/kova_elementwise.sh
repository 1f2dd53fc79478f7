#!/usr/bin/env bash
# Kova's elementwise functions, reductions and variate fills on large
# matrices, timed inside Kova with timer_on/timer_off (best of 3 runs):
# sqrt(exp(x)), sum(x), quadsum(x) and colsum(X) on 10^7 doubles,
# chi2(5, x) on 10^6 and rnormal(10^7, 1, 0, 1); beside numpy and scipy
# (np.sqrt(np.exp(x)), x.sum(), math.fsum, X.sum(axis=0),
# scipy.stats.chi2.cdf, default_rng().standard_normal), with the ratios.
# usage: kova_elementwise.sh TALVO_PX SYSDIR
set -euo pipefail
px=$1 sysdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cat >"$work/bench.do" <<'DO'
set seed 1
kova: x = uniform(10000000, 1) :* 10; X = colshape(x, 1000); x6 = x[|1\1000000|]
kova: timer_clear()
kova: timer_on(1); y = sqrt(exp(x)); timer_off(1)
kova: timer_on(2); s = sum(x); timer_off(2)
kova: timer_on(3); s = quadsum(x); timer_off(3)
kova: timer_on(4); c = colsum(X); timer_off(4)
kova: timer_on(5); y = chi2(5, x6); timer_off(5)
kova: timer_on(6); y = rnormal(10000000, 1, 0, 1); timer_off(6)
kova: t = J(1, 6, .); for (i = 1; i <= 6; i++) t[i] = timer_value(i)[1]
kova: t
DO
for run in 1 2 3; do
  SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench.do" | awk '/^ *1 \|/ {for (i = 3; i <= 8; i++) printf "%s ", $i; print ""}'
done >"$work/kova.txt"
/usr/bin/python3 "$here/kova_elementwise_numpy.py" >"$work/numpy.txt"
python3 - "$work/kova.txt" "$work/numpy.txt" <<'PY'
import sys
names = ["sqrt(exp(x)) 1e7", "sum(x) 1e7", "quadsum(x) 1e7", "colsum(X) 1e7", "chi2(5, x) 1e6", "rnormal 1e7"]
runs = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
kova = [min(r[i] for r in runs) for i in range(6)]
peer = [float(l.split()[1]) for l in open(sys.argv[2]) if l.strip()]
peers = ["np.sqrt(np.exp(x))", "x.sum()", "math.fsum(x)", "X.sum(axis=0)", "chi2.cdf(x, 5)", "standard_normal"]
for n, k, p, pn in zip(names, kova, peer, peers):
    print("%-18s kova %.3f s   %-20s %.3f s   ratio %.2f" % (n, k, pn, p, k / p if p else float("nan")))
PY
