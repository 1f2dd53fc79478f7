#!/usr/bin/env bash
# The coefficient table of an estimator prints its intervals at the level the
# command's level() gives, on the fit and on replay; the next command without
# level() is back at the set level. Expected intervals: a probit fit of the
# same data by statsmodels, b -/+ z(level) se (tests/oracles/level_table.py).
# usage: level_table.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

run "set obs 20" "generate x = _n/4" "generate y = mod(7*_n, 5) < 2 | _n > 14" \
  "_probit y x, level(90)" "_probit, level(80)" "_probit" "set level 99" "_probit"
# The interval columns of row x in the n-th table, and its header's level.
row() { awk -v n="$1" '/Conf. Interval/ { k++ } k == n && $1 == "x" { print $(NF-1), $NF; exit }' out; }
hdr() { grep -o '\[[0-9]*% Conf. Interval\]' out | sed -n "${1}p"; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 5e-7 && d > -5e-7) }'; }
pair() { set -- $1 $2; near "$1" "$3" && near "$2" "$4"; }
check "level(90) heading" '[[ $(hdr 1) == "[90% Conf. Interval]" ]]'
check "level(90) interval" 'pair "$(row 1)" "0.12164255 0.91233485"'
check "replay with level(80)" '[[ $(hdr 2) == "[80% Conf. Interval]" ]] && pair "$(row 2)" "0.20896344 0.82501397"'
check "replay without level(): the set level" '[[ $(hdr 3) == "[95% Conf. Interval]" ]]'
check "set level 99" '[[ $(hdr 4) == "[99% Conf. Interval]" ]]'
report
