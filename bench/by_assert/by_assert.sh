#!/usr/bin/env bash
# Runs by_assert and its peers (data.table, pandas, numpy) on the same data
# and prints wall times side by side, with Talvo's speed-up over its own
# one-processor time and its ratio to the peer at the same thread count.
#   usage: by_assert.sh BY_ASSERT [N [M]]
set -euo pipefail
prog=$1
n=${2:-10000000}
m=${3:-100000000}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" "$n" "$m" | tee "$work/talvo.txt"
threads=$(awk '/^by g: generate/ { printf "%s ", $(NF-1) }' "$work/talvo.txt")
# shellcheck disable=SC2086
Rscript "$here/by_assert_dt.R" "$n" $threads > "$work/dt.txt"
/usr/bin/python3 "$here/by_assert_pandas.py" "$n" "$m" > "$work/pandas.txt"
echo
printf '%-34s %4s %9s %8s %9s %8s %9s %8s\n' step procs talvo speedup datatable t/dt pandas/np t/peer
awk '
  function key() { k = $1; for (f = 2; f <= NF - 2; ++f) k = k " " $f; return k }
  FILENAME ~ /dt.txt/ { dt[key() "|" $(NF-1)] = $NF; next }
  FILENAME ~ /pandas/ { pd[key()] = $NF; next }
  /^(by g:|assert) / && $(NF-1) ~ /^[0-9]+$/ {
      k = key(); p = $(NF-1); t = $NF
      if (p == 1) one[k] = t
      d = ((k "|" p) in dt) ? dt[k "|" p] : "-"
      q = (k in pd) ? pd[k] : "-"
      printf "%-34s %4d %9.3f %8.2f %9s %8s %9s %8s\n", k, p, t, one[k] / t, d,
             d == "-" ? "-" : sprintf("%.2f", t / d), q, q == "-" ? "-" : sprintf("%.2f", t / q) }
' "$work/dt.txt" "$work/pandas.txt" "$work/talvo.txt"
