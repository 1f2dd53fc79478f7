#!/usr/bin/env bash
# Runs the summaries benchmark and its pandas/numpy peers on the same data
# and prints them side by side with the ratio Talvo/pandas on one processor
# and the speed-up on all processors.  usage: summaries.sh SUMMARIES [N]
set -euo pipefail
prog=$1
n=${2:-10000000}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" "$n" | tee "$work/talvo.txt"
/usr/bin/python3 "$here/summaries_pandas.py" "$n" | tee "$work/pandas.txt"
echo
printf '%-18s %9s %9s %9s %9s %9s\n' step talvo_1 pandas t/pandas talvo_all speedup
awk '
  FILENAME ~ /pandas/ { p[$1] = $3; next }
  NF == 3 && $2 == 1 { one[$1] = $3; order[++k] = $1; next }
  NF == 3 { all[$1] = $3 }
  END { for (i = 1; i <= k; ++i) { s = order[i]
          printf "%-18s %9.3f %9s %9s %9.3f %9.2f\n", s, one[s], (s in p) ? p[s] : "-",
                 (s in p) ? sprintf("%.2f", one[s] / p[s]) : "-", all[s], one[s] / all[s] } }
' "$work/pandas.txt" "$work/talvo.txt"
