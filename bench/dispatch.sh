#!/usr/bin/env bash
# Command-loop throughput: 10^6 piped "push x" lines through talvo-px with
# output to /dev/null, in microseconds per line, compared with R evaluating
# parse(text="invisible(0)") 10^6 times.  usage: dispatch.sh TALVO-PX SYSDIR
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${N:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) print "push x" }' >"$work/lines.do"

t0=$(date +%s.%N)
"$prog" -q <"$work/lines.do" >/dev/null
t1=$(date +%s.%N)
ours=$(awk -v a="$t0" -v b="$t1" -v n="$n" 'BEGIN { print (b - a) * 1e6 / n }')
printf 'talvo-px: %.3f us per line\n' "$ours"

if command -v Rscript >/dev/null; then
  r=$(Rscript -e "n <- $n; t <- system.time(for (i in seq_len(n)) eval(parse(text=\"invisible(0)\")))[['elapsed']]; cat(t * 1e6 / n)")
  printf 'R parse+eval: %.3f us per line\n' "$r"
  printf 'ratio (R / talvo-px): %.2f\n' "$(awk -v r="$r" -v o="$ours" 'BEGIN { print r / o }')"
else
  echo "Rscript not found (install r-base-core) - no comparison"
fi
