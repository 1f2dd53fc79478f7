#!/usr/bin/env bash
# list shows the same bytes at one and at eight processors (at most the
# machine's) on data large enough for its numeric cells to be formatted by
# shares: general, fixed, comma and exponential formats, negative values,
# and missing values (".", ".a", ".z", shown or left blank by nodotz) among
# them.
# usage: list_processors.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
setup=(
  "quietly set obs 60000"
  "quietly generate double x = (_n - 30000) / 7"
  "quietly replace x = . if mod(_n, 997) == 0"
  "quietly replace x = .a if mod(_n, 1999) == 0"
  "quietly replace x = .z if mod(_n, 4001) == 0"
  "quietly generate double y = _n * 1234.5678"
  "format y %12.2fc"
  "quietly generate float e = _n * 1e-9"
  "format e %10.3e"
  "quietly generate str3 s = \"ab\""
)
for p in 1 8; do
  run "${setup[@]}" "quietly set processors \`=min($p, c(processors_max))'" \
      "list x y e s, clean noobs" "list x in 59990/60000, nodotz"
  grep -v "processors" out >out$p
done
check "the output is the same at 1 and 8 processors (at most the machine's)" 'cmp -s out1 out8'
check "the missing values are listed" 'grep -q "^ *\.a " out1 && grep -q "^ *\.z " out1'
check "every observation is listed" '[[ $(grep -c " ab *$" out1) -eq 60000 ]]'
report
