#!/usr/bin/env bash
# insheet from a pipe, whose lines are not known before it is read to the
# end: the same dataset as from the file of the same text, at 1, 2 and 8
# processors. The text (about 3 MB, several blocks of about 1 MB) has a
# column that needs a wider type in a middle block, quoted cells holding the
# separator and a line end, and CR LF line ends.
# usage: insheet_pipe.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

awk 'BEGIN {
  printf "id,n,q\r\n"
  for (i = 1; i <= 120000; i++)
    printf "%d,%d,\"a, %d\nb\"\r\n", i, (i == 70000 ? 5000000 : i % 90), i % 7
}' >t.csv
mkfifo p.csv
for p in 1 2 8; do
  cat <<DO >run.do
quietly set processors \`=min($p, c(processors_max))'
insheet using p.csv, comma clear
assert _N == 120000 & id == _n
assert n == cond(id == 70000, 5000000, mod(id, 90))
assert q == "a, " + string(mod(id, 7)) + " b"
quietly _datasignature _all
local pipe "\`r(datasignature)' \`: type n'"
insheet using t.csv, comma clear
quietly _datasignature _all
assert "\`pipe'" == "\`r(datasignature)' \`: type n'"
display "same: \`: type n'"
DO
  # One program run for each read of the pipe; the writer gives up when
  # the program does not read.
  timeout 60 cat t.csv >p.csv &
  writer=$!
  "$prog" -q <run.do >out$p 2>err$p
  wait $writer 2>/dev/null
  check "no assertion fails at $p" '! grep -q "assertion is false" out$p && ! grep -q "^r(" out$p'
  check "the same dataset at $p, the wider column a long" 'grep -qx "same: long" out$p'
done
report
