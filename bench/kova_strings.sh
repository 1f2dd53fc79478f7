#!/usr/bin/env bash
# Kova's sorting and string loops on large matrices, timed inside Kova with
# timer_on/timer_off (best of 3 runs): order() on 10^6 x 2 reals and on a
# 10^6 string column, _collate() of 10^6 x 5, strlower(), subinstr() and
# regexm() over 10^6 strings, runningsum() of 10^7 doubles (a new result,
# and _runningsum() into an existing one); beside numpy
# (lexsort, cumsum, cumsum with out=), pandas (.str.lower, .str.replace, .str.contains) and
# R (order), with the ratios.
# usage: kova_strings.sh TALVO_PX SYSDIR
set -euo pipefail
px=$1 sysdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cat >"$work/bench.do" <<'DO'
set seed 1
kova: X = floor(uniform(1000000, 2) :* 1000); s = "Ab" :+ strofreal(floor(uniform(1000000, 1) :* 1000000)); Y = uniform(1000000, 5); x = uniform(10000000, 1)
kova: timer_clear()
kova: timer_on(1); p = order(X, (1, 2)); timer_off(1)
kova: timer_on(2); q = order(s, 1); timer_off(2)
kova: timer_on(3); _collate(Y, p); timer_off(3)
kova: timer_on(4); t = strlower(s); timer_off(4)
kova: timer_on(5); t = subinstr(s, "1", "X"); timer_off(5)
kova: timer_on(6); m = regexm(s, "^Ab12"); timer_off(6)
kova: timer_on(7); r = runningsum(x); timer_off(7)
kova: timer_on(8); _runningsum(r, x); timer_off(8)
kova: t = J(1, 8, .); for (i = 1; i <= 8; i++) t[i] = timer_value(i)[1]
kova: t
DO
for run in 1 2 3; do
  SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench.do" | awk '/^ *1 \|/ {for (i = 3; i <= 10; i++) printf "%s ", $i; print ""}'
done >"$work/kova.txt"
/usr/bin/python3 "$here/kova_strings_peers.py" >"$work/peers.txt"
Rscript "$here/kova_strings_peers.R" >>"$work/peers.txt"
python3 - "$work/kova.txt" "$work/peers.txt" <<'PY'
import sys
names = ["order 1e6x2 reals", "order 1e6 strings", "_collate 1e6x5", "strlower 1e6",
         "subinstr 1e6", "regexm 1e6", "runningsum 1e7", "_runningsum 1e7"]
runs = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
kova = [min(r[i] for r in runs) for i in range(8)]
peer = dict((l.split()[0], float(l.split()[1])) for l in open(sys.argv[2]) if l.strip())
pairs = [("lexsort", "R_order_reals"), ("lexsort_str", "R_order_strings"), ("take", None),
         ("str_lower", None), ("str_replace", None), ("str_contains", None), ("cumsum", None), ("cumsum_out", None)]
for n, k, (a, b) in zip(names, kova, pairs):
    line = "%-18s kova %.3f s" % (n, k)
    for pn in (a, b):
        if pn and pn in peer:
            line += "   %-16s %.3f s ratio %.2f" % (pn, peer[pn], k / peer[pn] if peer[pn] else float("nan"))
    print(line)
PY
