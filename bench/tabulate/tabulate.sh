#!/bin/bash
# Times one-way tabulate inside talvo-px (timer) on one and on all
# processors, beside pandas value_counts on the same keys.
#   usage: tabulate.sh TALVO-PX SYSDIR [N]
set -u
prog=$1 sysdir=$2
n=${3:-10000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
procs=$(nproc)
cat >"$work/bench.do" <<DO
clear
quietly set memory 400m
quietly set obs $n
quietly generate int g = mod(_n * 104729, 1000) + 1
quietly generate double x = mod(_n * 7919, 1000) * 1.5
foreach p in 1 $procs {
  set processors \`p'
  forvalues r = 1/3 {
    timer clear
    timer on 1
    quietly tabulate g
    timer off 1
    timer on 2
    quietly tabulate x
    timer off 2
    quietly timer list
    display "tabulate_g procs \`p' " %9.3f r(t1)
    display "tabulate_frac procs \`p' " %9.3f r(t2)
  }
}
DO
(cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log"); [ -n "${KEEP_LOG:-}" ] && cp "$work/log" "$KEEP_LOG"
grep -E "^tabulate|^r\(" "$work/log" | sort -k1,1 -k3,3n -k4,4n | awk '!seen[$1 $3]++'
/usr/bin/python3 "$here/tabulate_pandas.py" "$n"
