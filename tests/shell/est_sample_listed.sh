#!/usr/bin/env bash
# After a binary-outcome fit, ereturn list names the estimation-sample
# marker e(sample) under "functions:", its last heading; a refused fit
# leaves none behind.
# usage: est_sample_listed.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
data=$(realpath "$(dirname "$0")/../script/est/fixtures/estfixture.csv")
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
# The block under "functions:", blanks squeezed.
functions() { sed -n '/^functions:$/,/^$/p' "$1" | tr -s ' ' | sed 's/^ //; s/ $//; /^$/d'; }
want=$'functions:\ne(sample)'
for cmd in _logit _probit; do
  run "quietly insheet using $data, clear double" "quietly $cmd y x1 x2" "ereturn list"
  check "$cmd: e(sample) under functions" '[[ "$(functions out)" == "$want" ]]'
done
run "quietly insheet using $data, clear double" "quietly _logit y x1 x2" \
  "capture _logit y x1 if x1 > 1000" "ereturn list"
check "a refused fit leaves no e(sample)" '! grep -q "e(sample)" out'
report
