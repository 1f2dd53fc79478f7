#!/usr/bin/env bash
# post h (`i') (`i'*2) (1) into three doubles for i = 1..10^6 (every(32000)),
# beside the bare loop (an empty forvalues body) over the same range; then
# the flushes alone: 30 blocks of 32000 records, the post that fills each
# block timed by itself (its flush writes 768,000 bytes), for the flushes'
# share of the run and their write rate; numpy writing the same records with
# tofile. Times from the program's own timer.
# usage: post.sh TALVO-PX SYSDIR
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${N:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
q="'"
body="post h (\`i$q) (\`i$q*2) (1)"
printf '%s\n' 'timer clear' 'timer on 1' "forvalues i = 1/$n {" '}' 'timer off 1' \
  'postfile h a b c using p, double every(32000)' 'timer on 2' "forvalues i = 1/$n {" "$body" '}' \
  'timer off 2' 'postclose h' \
  'postfile h a b c using q, double every(32000)' 'forvalues k = 1/30 {' 'forvalues i = 1/31999 {' "$body" '}' \
  'timer on 3' 'post h (1) (2) (1)' 'timer off 3' '}' 'postclose h' 'quietly timer list' \
  "display \"talvo-px bare loop pass: \" %6.3f r(t1) * 1e6 / $n \" us\"" \
  "display \"talvo-px pass with post: \" %6.3f r(t2) * 1e6 / $n \" us\"" \
  "display \"talvo-px one post:       \" %6.3f (r(t2) - r(t1)) * 1e6 / $n \" us = \" %4.2f (r(t2) - r(t1)) / r(t1) \" bare loop passes\"" \
  "display \"talvo-px flushes: \" %4.1f 100 * r(t3) / 30 * ($n / 32000) / r(t2) \"% of the run, \" %6.1f 30 * 768000 / r(t3) / 1e6 \" MB per second\"" |
  "$prog" -q | grep '^talvo-px'
/usr/bin/python3 "$here/post_numpy.py" "$n"
