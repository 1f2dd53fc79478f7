#!/usr/bin/env bash
# Plain text with line ends inside it, as the commands' notes write it: each
# line end ends the line there, so no note is cut with "> " at the width.
# usage: plain_text_lines.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
fixture=$(cd "$(dirname "$0")/../script/stats/fixtures" && pwd)/factor1.csv
enter_home_workdir

# Principal components of six variables keep six; scoring one leaves five
# unused, a note that begins with a line end of its own.
run "quietly insheet using $fixture, clear double" "quietly factor_cmd8 v1-v6, pc" "score_cmd8 p1" \
  "set linesize 40" "score_cmd8 p2"
blank12='            '
has() { grep -qxF -- "$1" out; }
check "note on a line of its own" '[[ $(grep -cxF "${blank12}(5 scorings not used)" out) -eq 2 ]]'
check "no line cut inside the notes" '! grep -q "^> .*used)" out'
check "the note before it" 'has "${blank12}(based on unrotated principal components)"'
report
