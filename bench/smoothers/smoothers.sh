#!/bin/bash
# Times _KDE and _LOWESS inside talvo-px (timer), on one and on all
# processors, then the peers on the same data (written by talvo-px).
#   usage: smoothers.sh TALVO-PX SYSDIR [N]
set -u
prog=$1 sysdir=$2
n=${3:-100000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
procs=$(nproc)
cat >"$work/bench.do" <<DO
clear
quietly set obs $n
quietly gen double x = mod(_n * 7919, 100003) / 100003 * 10
quietly gen double y = sin(x) + mod(_n * 104729, 2003) / 2003 - .5
sort x
quietly gen double a = (_n - 1) / 999 * 12 - 1 in 1/1000
quietly gen double f = .
quietly gen double s = .
quietly outsheet x y a using "$work/data.csv", comma nolabel replace
foreach p in 1 $procs {
  set processors \`p'
  timer clear
  timer on 1
  _KDE x, at(a) kde(f) width(.3)
  timer off 1
  timer on 2
  _KDE x, at(a) kde(f) width(.3) gaussian
  timer off 2
  timer on 3
  _LOWESS y x, lowess(s) bwidth(.05)
  timer off 3
  quietly timer list
  display "kde_epan procs \`p' " %9.3f r(t1)
  display "kde_gauss procs \`p' " %9.3f r(t2)
  display "lowess procs \`p' " %9.3f r(t3)
}
DO
(cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log"); grep -E "^(kde|lowess)|^r\(" "$work/log"
echo "--- statsmodels (KDEUnivariate fit(fft=False).evaluate, lowess it=0 delta=0)"
/usr/bin/python3 "$here/smoothers_peers.py" "$work/data.csv"
echo "--- R (lowess iter = 0, delta = 0)"
Rscript -e "d <- read.csv('$work/data.csv'); x <- d\$x; y <- d\$y;
  t <- system.time(lowess(x, y, f = .05, iter = 0, delta = 0))[['elapsed']];
  cat(sprintf('R lowess %9.3f\n', t))"
