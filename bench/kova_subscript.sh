#!/usr/bin/env bash
# Kova list subscripts copying rows, timed inside Kova with timer_on/
# timer_off (10 copies, best of 3 runs): T = S[1::n,.] against T = S[p,.]
# with p the identity and a shuffled permutation, and the range subscript
# S[|1,1\n,.|], on 10^6 x 3 and 10^5 x 50 doubles; beside numpy's
# S[np.arange(n)], S[p] and S[0:n].copy() on the same shapes.
# usage: kova_subscript.sh TALVO_PX SYSDIR
set -euo pipefail
px=$1 sysdir=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
shapes="1000000,3 100000,50"
for shape in $shapes; do
  n=${shape%,*} c=${shape#*,}
  cat >"$work/bench$n.do" <<DO
set seed 1
kova: n = $n; S = runiform(n, $c); p = 1::n; q = order(runiform(n, 1), 1)
kova: timer_clear()
kova: timer_on(1); for (i = 1; i <= 10; i++) T = S[1::n,.]; timer_off(1)
kova: timer_on(2); for (i = 1; i <= 10; i++) T = S[p,.]; timer_off(2)
kova: timer_on(3); for (i = 1; i <= 10; i++) T = S[q,.]; timer_off(3)
kova: timer_on(4); for (i = 1; i <= 10; i++) T = S[|1,1\n,.|]; timer_off(4)
kova: t = J(1, 4, .); for (i = 1; i <= 4; i++) t[i] = timer_value(i)[1]
kova: t
DO
  for run in 1 2 3; do
    SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench$n.do" | awk '/^ *1 \|/ {for (i = 3; i <= 6; i++) printf "%s ", $i; print ""}'
  done >"$work/kova$n.txt"
done
/usr/bin/python3 - "$work" $shapes <<'PY'
import sys, time
import numpy as np
work, shapes = sys.argv[1], sys.argv[2:]
def best(f, k=3):
    b = 1e9
    for _ in range(k):
        t = time.perf_counter()
        for _ in range(10): f()
        b = min(b, time.perf_counter() - t)
    return b
for shape in shapes:
    n, c = map(int, shape.split(","))
    runs = [list(map(float, l.split())) for l in open("%s/kova%d.txt" % (work, n)) if l.strip()]
    k = [min(r[i] for r in runs) for i in range(4)]
    rng = np.random.default_rng(1)
    S = rng.random((n, c)); q = rng.permutation(n)
    peer = [best(lambda: S[np.arange(n)]), best(lambda: S[np.arange(n)]), best(lambda: S[q]), best(lambda: S[0:n].copy())]
    names = ["S[1::n,.]", "S[p,.] identity", "S[p,.] shuffled", "S[|1,1\\n,.|]"]
    print("n = %d, %d columns, 10 copies" % (n, c))
    for nm, a, b in zip(names, k, peer):
        print("  %-17s kova %.3f s   numpy %.3f s   ratio %.2f" % (nm, a, b, a / b if b else float("nan")))
    print("  S[1::n,.] / S[p,.]: %.2f (identity), %.2f (shuffled)" % (k[0] / k[1], k[0] / k[2]))
PY
