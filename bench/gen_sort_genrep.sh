#!/usr/bin/env bash
# Runs the generate and replace steps of gen_sort_genrep and of pandas on the
# same data and prints them side by side with the ratio Talvo/pandas at one
# processor and at all processors.  usage: gen_sort_genrep.sh GEN_SORT_GENREP [N]
set -euo pipefail
prog=$1
n=${2:-10000000}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" "$n" | tee "$work/talvo.txt"
/usr/bin/python3 "$here/gen_sort_genrep_pandas.py" "$n" > "$work/pandas.txt"
echo
printf '%-28s %7s %9s %9s %9s\n' step threads talvo pandas t/pandas
awk '
  function key() { k = $1; for (f = 2; f <= NF - 2; ++f) k = k " " $f; return k }
  FILENAME ~ /pandas/ { p[key()] = $NF; next }
  /^(generate|replace) / && NF > 3 && $(NF-1) ~ /^[0-9]+$/ {
      k = key(); th = $(NF-1); t = $NF; pd = (k in p) ? p[k] : "-"
      printf "%-28s %7d %9.3f %9s %9s\n", k, th, t, pd, pd == "-" ? "-" : sprintf("%.2f", t / pd) }
' "$work/pandas.txt" "$work/talvo.txt"
