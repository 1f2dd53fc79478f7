#!/usr/bin/env bash
# save, use, a subset use with if, append and _merge on sorted keys of a
# release-114 file of N observations x 12 mixed variables (93-byte records),
# from the page cache; beside them numpy writing and reading the same record
# bytes raw (tofile/fromfile of a structured array of the same layout),
# concatenating and joining them on the sorted key, and cp of the file.
# usage: dta_io.sh TALVO-PX SYSDIR [N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prog=$1
export SYSDIR_TALVO=$2
n=${3:-20000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Room for the data twice (append and _merge double the observations).
mem=$(( (n * 2 * 110) / 1048576 + 64 ))m
cat >make.do <<DO
set memory $mem
set obs $n
generate long id = _n
generate byte a = mod(_n, 100)
generate int b = mod(_n, 30000)
generate float d = _n / 7
generate double e = _n / 3
generate double f = -_n
generate double g = sqrt(_n)
generate float h = 1.5
generate long i = _n * 2
generate int j = 7
generate str40 k = "text"
generate double c = mod(_n, 3) - 1
sort id
save f
DO
"$prog" -q <make.do >/dev/null
size=$(stat -c %s f.dta)
cat >run.do <<DO
set memory $mem
use f, clear
timer clear
timer on 1
use f, clear
timer off 1
timer on 2
save g, replace
timer off 2
timer on 3
use a b c if c>0 using f, clear
timer off 3
use f, clear
timer on 4
append using f
timer off 4
use f, clear
timer on 5
_merge id using f
timer off 5
timer list
DO
cat f.dta >/dev/null
"$prog" -q <run.do | grep -E '^ +[1-5]:' >talvo.txt
t_cp=$( { /usr/bin/time -f %e cp f.dta copy.dta; } 2>&1 )
rm -f copy.dta
echo "file: $size bytes, $n observations"
awk -v size="$size" -v cp="$t_cp" '
  { t = $2 + 0; name[1]="use"; name[2]="save"; name[3]="use a b c if c>0 using"; name[4]="append"; name[5]="_merge";
    k = $1 + 0; printf "talvo %-24s %8.3f s  %7.2f GB/s\n", name[k], t, size / t / 1e9 }
  END { printf "cp                             %8.3f s  %7.2f GB/s\n", cp, size / cp / 1e9 }' \
  <(sed 's/^ *//' talvo.txt | awk '{print $1, $2}')
/usr/bin/python3 "$here/dta_io_numpy.py" f.dta "$n"
