#!/bin/bash
# Benchmark of the binary-outcome models and of prediction: _logit and
# _probit with 10 regressors on N observations, _predict (probability, xb,
# stdp) on 10 N, at one processor and at all of them; then the peers on the
# same data: statsmodels Logit/Probit fit(method="newton") and numpy X @ b
# on one BLAS thread and on the default, and R's glm.
#   usage: binary.sh TALVO-PX SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
n=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 2000m
set obs $n
local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011
forvalues k = 1/10 {
  local p : word \`k' of \`primes'
  generate double x\`k' = mod(_n * \`p', 1009) / 1009 + \`k' / 10
}
generate double eta = 0.5 * (x1 - x2) + 0.3 * (x3 - x4) - 0.2 * (x5 - x6) + 0.1 * (x7 - x8 + x9 - x10)
generate byte y = mod(_n * 104729, 2003) / 2003 < 1 / (1 + exp(-eta))
foreach procs in 1 $all {
  set processors \`procs'
  foreach cmd in _logit _probit {
    timer clear
    timer on 1
    quietly \`cmd' y x1-x10
    timer off 1
    quietly timer list
    display "\`cmd' procs \`procs' N $n: " %8.3f r(t1) " s"
  }
}
quietly expand 10
foreach procs in 1 $all {
  set processors \`procs'
  foreach s in pr xb stdp {
    local opt = cond("\`s'" == "pr", "", "\`s'")
    timer clear
    timer on 1
    quietly _predict double p\`s', \`opt'
    timer off 1
    quietly timer list
    display "_predict \`s' procs \`procs' N " _N ": " %8.3f r(t1) " s"
    drop p\`s'
  }
}
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <bench.do | grep -E "^_(logit|probit|predict)"
echo "--- peers, 1 BLAS thread"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$here/binary_peers.py" "$n"
echo "--- peers, default BLAS threads"
/usr/bin/python3 "$here/binary_peers.py" "$n"
echo "--- R glm"
Rscript "$here/binary_peers.R" "$n"
/usr/bin/python3 -c "import numpy; numpy.show_config()" 2>/dev/null | grep -i -A4 "blas" | head -12
