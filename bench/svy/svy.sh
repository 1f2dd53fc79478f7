#!/bin/bash
# Benchmark of the survey built-ins: _svy means of 5 variables in 4 groups
# (K = 20) with the simple-random-sampling matrices, and _robust for 20
# coefficients (one equation, the 5 variables times the 4 group indicators),
# on a two-stage design of 1,000 strata, 10 first-stage units each (10,000
# in all), 10 second-stage units in each, and fpc rates .01 and .1; at one
# processor, four and all of them; then R's survey package on the same data
# (svyby(~y1+...+y5, ~g, svymean, covmat = TRUE, deff = TRUE) and svyrecvar
# of the 20 score columns).
#   usage: svy.sh TALVO-PX SYSDIR [N [N_R]]   (defaults 10^7 and 10^6;
#   SVY_BENCH_NO_R=1 leaves R out)
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
N=${3:-10000000} NR=${4:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
run() {  # n procs
  cat >"$work/bench.do" <<EOD
set memory 12000m
local out b, V, Vs, Vsub, info, st, nob, sw, psz, pw, sdw, sds, ns, n1, nc
kova: n = $1; i = (0::n-1); S = floor(i :* 1000 :/ n) :+ 1; U = floor(i :* 10000 :/ n) :+ 1, floor(i :* 100000 :/ n) :+ 1; F = J(n,1,.01), J(n,1,.1)
kova: Y = mod(7 :* i :+ 3, 23), mod(5 :* i, 17), mod(11 :* i, 13), mod(3 :* i, 29), mod(13 :* i, 31); W = 1 :+ mod(i, 5); G = mod(i, 4) :+ 1; E0 = J(0,1,.); E2 = J(0,2,.)
set processors $2
timer clear
timer on 1
kova: V = 1; Vs = 1; _svy(\`out', 2, Y, E0, G, E2, 0, W, 2, F, S, U, E2, 0, 0)
timer off 1
kova: X = (Y # J(1,4,1)) :* (J(1,5,1) # ((G :== 1), (G :== 2), (G :== 3), (G :== 4))); e = Y[.,1] :- 11
timer on 2
kova: R = 1; Rs = 1; _robust(R, Rs, Rsub, rinfo, psz, pw, ns, n1, nc, e, X, 20, E0, J(n,1,1), W, 0, 2, F, S, U, E2, 0, 1)
timer off 2
quietly timer list
display "N $1 procs $2: _svy " %8.3f r(t1) " s, _robust " %8.3f r(t2) " s"
EOD
  (cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work /usr/bin/time -f "  peak RSS %M kB" "$prog" -q <bench.do 2>&1 |
    grep -E "^N |peak RSS|r\\(")
}
procs="1 4"
((all > 4)) && procs="$procs $all"
((all < 4)) && procs="1 $all"
for p in $procs; do run "$N" $p; done
[[ $NR != "$N" ]] && for p in $procs; do run "$NR" $p; done
[[ ${SVY_BENCH_NO_R:-} ]] && exit 0
echo "--- R survey on $NR rows"
/usr/bin/time -f "  peak RSS %M kB" Rscript "$here/svy_peers.R" "$NR" 2>&1
