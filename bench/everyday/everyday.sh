#!/usr/bin/env bash
# The everyday commands on N observations (default 10^7), each timed by
# talvo-px's own timer around the step, best of three, on one and on all
# processors (ALL=8 takes 8 for all), beside its peer timed in the same run
# on the same data
# (pandas/numpy from the system python3, data.table from R), with the ratio
# Talvo/peer at each processor count and Talvo's speed-up.
# With ROW_FLOOR set to the row_floor program, the bare passes over the same
# records and over columns follow (what memory allows at 1 and all threads).
#   usage: everyday.sh TALVO-PX SYSDIR [N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prog=$1
export SYSDIR_TALVO=$2
n=${3:-10000000}
procs=${ALL:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mem=$(( n * 150 / 1048576 + 256 ))m
cat >bench.do <<DO
clear
quietly set memory $mem
quietly set obs $n
quietly generate long id = _n
quietly generate long r = mod(_n * 7919, $n) + 1
foreach k of numlist 1/10 {
  quietly generate double x\`k' = mod(_n * (7919 + 8 * \`k'), 10000019) / 10000019 + \`k' / 10
}
quietly generate double y = mod(_n * 104729, 2003) / 20.03
quietly replace y = . if mod(_n, 997) == 0
quietly generate int g = mod(_n * 104729, 1000) + 1
quietly generate double x = mod(_n * 7933, 1000003) / 1000003
quietly sort r
program define onestep
  args step p
  timer clear
  timer on 1
  quietly \`step'
  timer off 1
  quietly timer list
end
foreach p in 1 $procs {
  quietly set processors \`=min(\`p', c(processors_max))'
  local p = c(processors)
  display "processors \`p'"
  forvalues rep = 1/3 {
    onestep "summarize y" \`p'
    display "summarize \`p' " %9.4f r(t1)
    onestep "summarize y, detail" \`p'
    display "summarize_detail \`p' " %9.4f r(t1)
    onestep "tabulate g" \`p'
    display "tabulate \`p' " %9.4f r(t1)
    onestep "count if y > 30" \`p'
    display "count \`p' " %9.4f r(t1)
    capture drop z
    onestep "generate double z = 2*x1 + x2" \`p'
    display "generate \`p' " %9.4f r(t1)
    onestep "_regress y x1-x10" \`p'
    display "regress \`p' " %9.4f r(t1)
    quietly sort r
    onestep "sort x1" \`p'
    display "sort_x1 \`p' " %9.4f r(t1)
    quietly sort r
    onestep "sort g x" \`p'
    display "sort_g_x \`p' " %9.4f r(t1)
    onestep "save big, replace" \`p'
    display "save \`p' " %9.4f r(t1)
    onestep "use big, clear" \`p'
    display "use \`p' " %9.4f r(t1)
  }
}
DO
"$prog" -q <bench.do >talvo.log
# The processors used at "all": what set processors took of those asked.
procs=$(awk '$1 == "processors" { p = $2 } END { print p }' talvo.log)
grep -E "^[a-z_0-9]+ [0-9]+ +[0-9.]+$" talvo.log | awk '{ k = $1 " " $2; if (!(k in b)) o[++m] = k; if (!(k in b) || $3 < b[k]) b[k] = $3 } END { for (i = 1; i <= m; ++i) print o[i], b[o[i]] }' >talvo.txt
size=$(stat -c %s big.dta)
# Console output: list of 200,000 lines to a file, against python writing the same lines.
cat >out.do <<DO
clear
quietly set obs 200000
quietly generate double x = _n / 7
quietly generate str8 s = "abc"
forvalues rep = 1/3 {
  timer clear
  timer on 1
  list x s, clean noobs
  timer off 1
  quietly timer list
  display "OUT console 1 " %9.4f r(t1)
}
DO
"$prog" -q <out.do >out.log
grep "^OUT console" out.log | awk '{ if (!b || $4 < b) b = $4 } END { print "console 1", b }' >>talvo.txt
/usr/bin/python3 "$here/everyday_peers.py" "$n" big.dta "$size" >peer.txt
if command -v Rscript >/dev/null && Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript "$here/everyday_dt.R" "$n" >>peer.txt
fi
echo "N = $n, $procs processors, big.dta $size bytes"
printf '%-17s %9s %9s %9s %7s %7s %8s\n' step talvo_1 talvo_all peer ratio_1 ratio_all speedup
awk -v all="$procs" '
  FILENAME ~ /peer/ { p[$1] = $2; next }
  { t[$1 " " $2] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++k] = $1 } }
  END { for (i = 1; i <= k; ++i) { s = order[i]; a = t[s " 1"]; b = (s " " all) in t ? t[s " " all] : a
          printf "%-17s %9.4f %9.4f %9s %7s %7s %8.2f\n", s, a, b, (s in p) ? p[s] : "-",
            (s in p) ? sprintf("%.2f", a / p[s]) : "-", (s in p) ? sprintf("%.2f", b / p[s]) : "-", a / b } }
' peer.txt talvo.txt
if [ -n "${ROW_FLOOR:-}" ]; then
  echo
  OMP_NUM_THREADS=$procs OMP_WAIT_POLICY=passive "$ROW_FLOOR" "$n" 114
  # The data area lays the records out wider than the variables need: at
  # 10^7 observations in this do-file's memory setting the stride is 130
  # bytes (the used width 114 and the room the last repartition left for
  # more variables), which is what the commands above walk.
  if [ "$n" -eq 10000000 ]; then
    echo
    OMP_NUM_THREADS=$procs OMP_WAIT_POLICY=passive "$ROW_FLOOR" "$n" 130
  fi
fi
