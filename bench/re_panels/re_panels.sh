#!/bin/bash
# Benchmark of the random-intercept evaluator and fit: _XTLLCalc ... madapt
# quad(12) with todo(0) and todo(1), and xtlogit ..., quad(12), on G panels
# of 8 (default 100,000) with 10 covariates, at one processor and at P
# (default 8; BENCH_PROCS sets it); then lme4's glmer(nAGQ = 12) on the
# same data: one evaluation of the deviance function and the whole fit.
#   usage: re_panels.sh TALVO-PX SYSDIR [G]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
G=${3:-100000}
n=$((G * 8))
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=${BENCH_PROCS:-8}
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $n
generate long id = ceil(_n / 8)
local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011
local xs
generate double xb = .2
forvalues k = 1/10 {
  local p : word \`k' of \`primes'
  generate double x\`k' = mod(_n * \`p', 1009) / 1009 - .5
  replace xb = xb + x\`k' * (mod(\`k', 3) - 1) / 2
  local xs \`xs' x\`k'
}
generate double u = (mod(id * 37, 11) - 5) / 5
generate byte y = mod(_n * 104729, 2003) / 2003 < 1 / (1 + exp(-(xb + u)))
generate byte w = 1
generate double ll = .
generate double s = 1
generate double h = 0
matrix b = J(1, 12, .1)
foreach procs in 1 $all {
  set processors \`=min(\`procs', c(processors_max))'
  foreach todo in 0 1 {
    timer clear
    timer on 1
    quietly _XTLLCalc y \`xs', xbeta(xb) w(w) lnf(ll) b(b) g(g) negH(H) ivar(id) logit madapt quad(12) shat(s) hh(h) todo(\`todo')
    timer off 1
    quietly timer list
    display "_XTLLCalc todo(\`todo') procs \`=c(processors)' panels $G: " %8.3f r(t1) " s"
  }
  timer clear
  timer on 1
  quietly xtlogit y \`xs', i(id) quad(12)
  timer off 1
  quietly timer list
  display "xtlogit procs \`=c(processors)' panels $G: " %8.3f r(t1) " s (" e(ic) " iterations)"
}
EOD
echo "load before: $(uptime)"
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^_XTLLCalc\|^xtlogit"
echo "load after:  $(uptime)"
Rscript "$here/re_panels_peers.R" "$G"
