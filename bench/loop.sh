#!/usr/bin/env bash
# Loop throughput: forvalues over 10^6 passes with a local macro assignment,
# and a variant that grows a macro to 10^4 bytes, in microseconds per pass,
# beside R re-reading each line with parse() and R's and python3's plain loops.
# usage: loop.sh TALVO-PX SYSDIR
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${N:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }
per() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.3f", (b - a) * 1e6 / n }'; }

printf 'forvalues i = 1/%d {\nlocal j = `i'"'"' * 2\n}\n' "$n" >"$work/loop.do"
t0=$(now); "$prog" -q <"$work/loop.do" >/dev/null; t1=$(now)
ours=$(per "$t0" "$t1" "$n")
echo "talvo-px forvalues + local =exp: $ours us per pass"

g=10000
printf 'local s ""\nforvalues i = 1/%d {\nlocal s `s'"'"'x\n}\n' "$g" >"$work/grow.do"
t0=$(now); "$prog" -q <"$work/grow.do" >/dev/null; t1=$(now)
echo "talvo-px growing a macro to $g bytes: $(per "$t0" "$t1" "$g") us per pass"

if command -v Rscript >/dev/null; then
  r=$(Rscript -e "n <- $n; t <- system.time(for (i in 1:n) eval(parse(text=paste0('j <- ', i, '*2'))))[['elapsed']]; cat(t * 1e6 / n)")
  rp=$(Rscript -e "n <- $n; t <- system.time(for (i in 1:n) j <- i*2)[['elapsed']]; cat(t * 1e6 / n)")
  echo "R parse+eval per line: $r us per pass; R plain loop: $rp us per pass"
  awk -v r="$r" -v o="$ours" 'BEGIN { printf "ratio (R parse+eval / talvo-px): %.2f\n", r / o }'
fi
py=$(/usr/bin/python3 -c "
import time
n=$n
t=time.perf_counter()
for i in range(1, n + 1):
    j = i * 2
print((time.perf_counter() - t) * 1e6 / n)")
echo "python3 plain loop: $py us per pass"
