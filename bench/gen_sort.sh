#!/usr/bin/env bash
# Runs the sorting steps of gen_sort, pandas and data.table on the same data
# and prints them side by side with the ratios Talvo/data.table at the same
# thread count and Talvo/pandas.  usage: gen_sort.sh GEN_SORT [N]
set -euo pipefail
prog=$1
n=${2:-10000000}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" "$n" | tee "$work/talvo.txt"
/usr/bin/python3 "$here/gen_sort_pandas.py" "$n" > "$work/pandas.txt"
# data.table on as many threads as gen_sort used ("N = <n>, processors = <p>").
Rscript "$here/gen_sort_dt.R" "$n" "$(awk '/^N = / { print $NF; exit }' "$work/talvo.txt")" > "$work/dt.txt"
echo
printf '%-16s %7s %9s %9s %11s %9s %9s\n' step threads talvo pandas data.table t/pandas t/dt
awk '
  function key() { k = $2; for (f = 3; f <= NF - 2; ++f) k = k " " $f; return k }
  FILENAME ~ /pandas/ { p[key()] = $NF; next }
  FILENAME ~ /dt/     { d[key() " " $(NF-1)] = $NF; next }
  /^sort / { k = key(); th = $(NF-1); t = $NF
             dt = (k " " th) in d ? d[k " " th] : "-"
             pd = (th == 1 && k in p) ? p[k] : "-"
             printf "sort %-11s %7d %9.3f %9s %11s %9s %9s\n", k, th, t, pd, dt,
                    pd == "-" ? "-" : sprintf("%.2f", t / pd), dt == "-" ? "-" : sprintf("%.2f", t / dt) }
' "$work/pandas.txt" "$work/dt.txt" "$work/talvo.txt"
