#!/usr/bin/env bash
# Writers into a pipe whose reader goes away after 10 bytes: each reports the
# failed write with its code when it happens (the loop that writes ends
# there), the pipe stays a pipe, and the session goes on with its data; no
# writer ends it by SIGPIPE. A pipe that no one reads is refused at once.
# usage: pipe_writers.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

# A reader of pipe $1 that takes 10 bytes and goes; it holds the pipe open
# before the program starts.
reader() {
  rm -f "$1.ready"
  sh -c 'exec 3<>"$1"; touch "$1.ready"; exec head -c 10 <&3 3<&- >/dev/null' sh "$1" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [[ -e $1.ready ]] && return 0; sleep 0.05; done
}
# Runs the lines after the data are made, against pipe $1 with its reader;
# the program's exit status in status.
session() {
  local pipe=$1; shift
  rm -f "$pipe"
  mkfifo "$pipe"
  reader "$pipe"
  printf '%s\n' 'set obs 200000' 'generate x = _n' "$@" 'display "goes on " _N + x[_N]' |
    "$prog" -q >out 2>err
  status=$?
}
lines='forvalues i = 1/20000 {' body='display "a line of output, number `i'"'"'"' end='}'
# The session is whole, the pipe a pipe, and the failure reported by a
# message that begins with $2 and code $3.
whole() {  # pipe, the message's beginning, the code
  [[ $status -eq 0 && -p $1 ]] && grep -qx 'goes on 400000' out && grep -q "^$2" out && grep -qxF "r($3);" out
}

session p.log 'log using p.log, text append' "$lines" "$body" "$end" 'display "after the loop"'
check "log: reported at the failed write" \
  "whole p.log 'log file $work/p.log could not be written; it has been closed' 693"
check "log: the loop ends there" "! grep -qx 'a line of output, number 20000' out"
session p.log 'log using p.log, text replace' "$lines" "$body" "$end"
check "log replacing a pipe" "whole p.log 'log file $work/p.log could not be written; it has been closed' 693"

# The command log takes the lines typed, one command each.
typed=('cmdlog using p.txt, append')
for i in $(seq 5000); do typed+=("display \"a typed line of some length, number $i\""); done
session p.txt "${typed[@]}"
check "cmdlog" "whole p.txt 'command log file $work/p.txt could not be' 693"

for opt in append replace; do
  session p.txt "file open h using p.txt, write $opt" "$lines" 'file write h "a line written, number `i'"'"'" _n' "$end"
  check "file write, $opt: reported at once" "whole p.txt 'I/O error' 691 && ! grep -qx '. file close h' out"
done

session p.dta 'postfile h y using p.dta, replace' 'forvalues i = 1/200000 {' 'post h (`i'"'"')' "$end" \
  'postclose h'
check "postfile" "whole p.dta 'file p.dta I/O error on write' 693"
session p.csv 'outsheet x using p.csv, replace'
check "outsheet" "whole p.csv 'file p.csv I/O error on write' 693"
session p.raw 'outfile x using p.raw, replace'
check "outfile" "whole p.raw 'file p.raw I/O error on write' 693"
session p.gph 'graph7 x x, saving(p.gph, replace)'
check "graph7 saving" "whole p.gph 'file p.gph I/O error on write' 693"
head -c 2000000 /dev/zero >big.bin
session p.bin 'copy big.bin p.bin, replace'
check "copy" "whole p.bin 'file p.bin I/O error on write' 693"

# No reader: refused at once.
rm -f q.csv && mkfifo q.csv
printf '%s\n' 'set obs 2' 'generate x = _n' 'outsheet x using q.csv, replace' 'display "goes on"' |
  timeout 20 "$prog" -q >out 2>err
check "a pipe no one reads is refused" "grep -qxF 'file q.csv could not be opened' out && grep -qx 'goes on' out"
report
