#!/usr/bin/env bash
# What logs and command logs write to their files: the opening and closing
# blocks of a text log, the session between them, a markup log's first
# line, pausing, appending, refusing to overwrite, and the command log's
# lines (the cmdlog commands left out, proxy secrets hidden).
# usage: log_files.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
when='[ 123][0-9] [A-Z][a-z][a-z] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}'
rule='^-+$'

run 'log using t1.log, replace' 'display "hi"' 'log close'
check "text log: a rule first" "sed -n 1p t1.log | grep -Eq '$rule'"
check "text log: log line" "[[ \$(sed -n 2p t1.log) == '       log:  $work/t1.log' ]]"
check "text log: type line" "[[ \$(sed -n 3p t1.log) == '  log type:  text' ]]"
check "text log: opened line" "sed -n 4p t1.log | grep -Eqx ' opened on:  $when'"
check "text log: the command and its output" "grep -A1 -xF '. display \"hi\"' t1.log | sed -n 2p | grep -qx hi"
check "text log: closing block" "grep -Eqx ' closed on:  $when' t1.log"
check "text log: a rule last" "tail -n 1 t1.log | grep -Eq '$rule'"
check "text log: no markup" "! grep -q '{' t1.log"

run 'log using t1.log, append' 'display "more"' 'log close'
check "append keeps the first session" "grep -qx hi t1.log && grep -qx more t1.log"
check "append: two opening blocks" "[[ \$(grep -cE '^ opened on:' t1.log) -eq 2 ]]"

cp t1.log saved.log
run 'log using t1.log' 'display "lost"'
check "no overwrite without replace" "grep -qx 'r(602);' out && cmp -s t1.log saved.log"

run 'log using t2' 'display "in markup"' 'log close'
check "markup log: t2.tmcl" "[[ -f t2.tmcl && ! -e t2.log ]]"
check "markup log: {tmcl} first" "[[ \$(head -n 1 t2.tmcl) == '{tmcl}' ]]"
check "markup log: holds the markup" "grep -q 'in markup' t2.tmcl && grep -qF '{txt}' t2.tmcl"

run 'log using t3.log' 'display "before"' 'log off' 'display "while paused"' 'log on' 'display "after"' 'log close'
check "paused output is not logged" "grep -qx before t3.log && grep -qx after t3.log && ! grep -q 'while paused' t3.log"
check "paused and resumed blocks" "grep -Eqx ' paused on:  $when' t3.log && grep -Eqx 'resumed on:  $when' t3.log"

run 'cmdlog using c.txt, replace' 'display 1' 'cmdlogx' '  cmdlog off' 'display 2' 'cmdlog on' 'cmdlog close'
check "command log: exactly the typed lines" "[[ \$(cat c.txt | tr '\n' '|') == 'display 1|cmdlogx|' ]]"

run 'cmdlog using s.txt' 'set httpproxypw my secret' 'quietly set httpproxyuser me' 'cmdlog close'
check "command log: secrets hidden" \
  "[[ \$(cat s.txt | tr '\n' '|') == 'set httpproxypw *|quietly set httpproxyuser *|' ]] && ! grep -q secret s.txt"

report
