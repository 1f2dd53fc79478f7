#!/usr/bin/env bash
# zodarer's notes on the instrument and group counts (the shipped firms
# data, 30 instruments): with as many groups or fewer, the one-step header
# shows the Sargan statistic as "." and says why; with more instruments
# than groups the two-step header says that A2 is singular; the replay
# repeats the note; with more groups than instruments there is none.
# usage: zodarer_notes.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
fit() { run "quietly exuse firms, clear" "zodarer n w L.w k if firm <= $1, lags(2) i(firm) t(year) $2" "zodarer"; }
# The note lines and the lines indented under them.
notes() { awk '/^note:/ {on = 1; print; next} on && /^      [^ ]/ {print; next} {on = 0}' out; }
sargan() { grep -o 'Sargan chi2([0-9]*) *= *[^ ]*' out | head -1 | tr -s ' '; }
one_note() {
  printf 'note: Sargan statistic not reported: with 30 instruments for %s groups\n      it equals the number of groups whatever the data' "$1"
}
for g in 29 30; do
  fit $g ""
  want=$(one_note $g)$'\n'$(one_note $g)
  check "one-step, $g groups: the note, also on replay" '[[ "$(notes)" == "$want" ]]'
  check "one-step, $g groups: the statistic is ." '[[ "$(sargan)" == "Sargan chi2(25) = ." ]]'
done
fit 31 ""
check "one-step, 31 groups: no note" '[[ -z "$(notes)" ]]'
check "one-step, 31 groups: the statistic" '[[ "$(sargan)" == "Sargan chi2(25) = 29.04" ]]'
fit 30 twostep
check "two-step, 30 groups: no note" '[[ -z "$(notes)" ]]'
fit 29 twostep
note=$'note: with 30 instruments for 29 groups the weighting matrix A2 is singular;\n      the two-step estimates use a generalized inverse of it'
check "two-step, 29 groups: the note, also on replay" '[[ "$(notes)" == "$note"$'"'"'\n'"'"'"$note" ]]'
report
