#!/usr/bin/env bash
# Kova's dataset access on 10^6 observations, timed inside Kova with
# timer_on/timer_off (best of 5 runs, at one processor and at all):
# tv_data(., .) and tv_store(., ., X) of 20 doubles, tv_sdata of two str20
# variables (beside J() making a string matrix of the same shape), the same
# 20 doubles read through a view (V :* 1, beside D :* 1 on the array read by
# tv_data) and tv_tsrevar of L.x1; beside pandas (to_numpy, column
# assignment, shift) and R data.table (as.matrix, set, shift) on the same
# data already in memory, with the ratios to pandas.
# usage: kova_data.sh TALVO_PX SYSDIR
set -euo pipefail
px=$1 sysdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
names=$(printf '"x%d", ' $(seq 1 20)); names=${names%, }
all=$(nproc)
cat >"$work/bench.do" <<DO
quietly set processors PROCS
quietly set memory 800m
set seed 1
set obs 1000000
kova: tv_addvar("double", ($names))
kova: X = uniform(1000000, 20); tv_store(., ., X); X = uniform(1000000, 20)
kova: timer_clear()
kova: timer_on(1); D = tv_data(., .); timer_off(1)
kova: timer_on(2); tv_store(., ., X); timer_off(2)
kova: tv_view(V, ., .)
kova: timer_on(4); W = V :* 1; timer_off(4)
kova: timer_on(6); W = D :* 1; timer_off(6)
generate str20 s1 = "abcdefghij" + string(mod(_n, 7))
generate str20 s2 = "klmnopqrstuvw"
kova: timer_on(3); S = tv_sdata(., ("s1", "s2")); timer_off(3)
kova: timer_on(7); T = J(1000000, 2, "abcdefghijk"); timer_off(7)
generate t = _n
sort t
char _dta[_TStvar] t
kova: timer_on(5); k = tv_tsrevar("L.x1"); timer_off(5)
kova: t = J(1, 7, .); for (i = 1; i <= 7; i++) t[i] = timer_value(i)[1]
kova: t
DO
for procs in 1 "$all"; do
  sed "s/PROCS/$procs/" "$work/bench.do" >"$work/bench$procs.do"
  for run in 1 2 3 4 5; do
    SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench$procs.do" | awk '/^ *1 \|/ {for (i = 3; i <= 9; i++) printf "%s ", $i; print ""}'
  done >"$work/kova$procs.txt"
done
/usr/bin/python3 "$here/kova_data_pandas.py" >"$work/pandas.txt"
Rscript "$here/kova_data_dt.R" >"$work/dt.txt"
uptime
python3 - "$work/kova1.txt" "$work/kova$all.txt" "$work/pandas.txt" "$work/dt.txt" "$all" <<'PY'
import sys
names = ["tv_data 1e6x20", "tv_store 1e6x20", "tv_sdata 1e6x2", "view V :* 1", "tv_tsrevar L.x1"]
def best(path):
    runs = [list(map(float, l.split())) for l in open(path) if l.strip()]
    return [min(r[i] for r in runs) for i in range(7)]
kova, kall = best(sys.argv[1]), best(sys.argv[2])
pandas = [float(l.split()[1]) for l in open(sys.argv[3]) if l.strip()]
dt = [float(l.split()[1]) for l in open(sys.argv[4]) if l.strip()]
print("%-16s %9s %9s %9s %11s %12s" % ("step", "kova_1", "kova_" + sys.argv[5], "pandas", "data.table", "kova_1/pandas"))
for n, k, a, p, d in zip(names, kova, kall, pandas, dt):
    print("%-16s %9.3f %9.3f %9.3f %11.3f %12.2f" % (n, k, a, p, d, k / p if p else float("nan")))
for tag, t in (("1", kova), (sys.argv[5], kall)):
    print("processors %s: D :* 1 (array) %.3f s; view read (V :* 1 less D :* 1) / tv_data: %.2f; V :* 1 / tv_data: %.2f"
          % (tag, t[5], (t[3] - t[5]) / t[0], t[3] / t[0]))
    print("processors %s: making any 10^6 x 2 string matrix, J(10^6, 2, text): %.3f s (tv_sdata %.3f s)" % (tag, t[6], t[2]))
PY
