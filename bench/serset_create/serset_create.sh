#!/bin/bash
# Times serset create (two double variables copied into a serset's file), with
# sort() (observations ordered by x first), serset sort by x of an unsorted
# serset, and file sersetwrite inside
# talvo-px (timer), then numpy writing the same records (tofile) and ordering
# them (argsort and gather, then tofile).
#   usage: serset_create.sh TALVO-PX SYSDIR [N [PROCESSORS]]
set -u
prog=$1 sysdir=$2
n=${3:-10000000}
procs=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/bench.do" <<DO
clear
set memory 1000m
${procs:+set processors $procs}
quietly set obs $n
quietly gen double x = mod(_n * 7919, 100003) / 100003 * 10
quietly gen double y = mod(_n * 104729, 2003) / 2003
timer clear
timer on 1
serset create x y
timer off 1
timer on 2
serset create x y, sort(x)
timer off 2
timer on 3
file open fh using "$work/s.bin", write binary
file sersetwrite fh
file close fh
timer off 3
quietly serset create x y
timer on 4
serset sort x
timer off 4
quietly timer list
display "create " %9.3f r(t1)
display "create_sorted " %9.3f r(t2)
display "sersetwrite " %9.3f r(t3)
display "serset_sort " %9.3f r(t4)
DO
(cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log"); grep -E "^(create|sersetwrite|serset_sort)|^r\(" "$work/log"
echo "--- numpy (records to a file; argsort and gather, then to a file)"
/usr/bin/python3 "$here/serset_create_numpy.py" "$n" "$work"
