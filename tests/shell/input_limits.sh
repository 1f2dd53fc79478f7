#!/usr/bin/env bash
# Lines at the limits of the command-line buffer (165,216 bytes): deeply
# nested macro references are refused with 920 instead of exhausting the
# stack, and a line longer than the buffer is refused whole (1004), from
# standard input and from a do-file, never run cut. The session goes on
# after each.
# usage: input_limits.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

rep() { printf "%${2}s" '' | tr ' ' "$1"; }  # character, count

# 30,000 nested local-macro quotes, and as many nested expression references.
nested="display \"$(rep '`' 30000)a$(rep "'" 30000)\""
nested_eq="display $(rep '`=' 30000)1$(rep "'" 30000)"
run 'local a "x"' "$nested" 'display "after quotes"' "$nested_eq" 'display "after expressions"'; st=$?
check "nesting: no crash" "[[ $st -eq 0 ]]"
check "nesting: 920 twice" "[[ \$(grep -cx 'r(920);' out) -eq 2 && \$(grep -cx 'too many macros' out) -eq 2 ]]"
check "nesting: session goes on" "grep -qx 'after quotes' out && grep -qx 'after expressions' out"

# A shallow nesting still expands.
two="display \"\`\`a''\""
run 'local a "b"' 'local b "deep"' "$two"
check "nesting: two levels expand" "grep -qx 'deep' out"

# keep if x == 1 <300,000 blanks> | x == 2: cut at the buffer, it would
# keep only observation 1.
long="keep if x == 1 $(rep ' ' 300000)| x == 2"
run 'set obs 3' 'generate x = _n' "$long" 'count'; st=$?
check "long stdin line: refused with 1004" "grep -qx 'command too long' out && grep -qx 'r(1004);' out"
check "long stdin line: nothing dropped" "grep -A1 -x '. count' out | tail -n 1 | grep -qx '  *3'"
check "long stdin line: status 0" "[[ $st -eq 0 ]]"

# The same line in a do-file stops it with 1004; the caller goes on.
printf 'display "before"\n%s\ndisplay "not reached"\n' "$long" >long.do
run 'set obs 3' 'generate x = _n' 'do long.do' 'count' 'display "after do"'
check "long do-file line: input too long" "grep -qx 'input too long' out && grep -qx 'r(1004);' out"
check "long do-file line: stops the do-file" "grep -qx 'before' out && ! grep -qx 'not reached' out"
check "long do-file line: nothing dropped" "grep -A1 -x '. count' out | tail -n 1 | grep -qx '  *3' && grep -qx 'after do' out"
report
