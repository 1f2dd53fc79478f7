#!/usr/bin/env bash
# Shell escapes with input that is not a terminal: shell and "!" copy the
# output of the command into the results after an empty line; an empty
# escape, an empty winexec and an over-long xshell are refused with their
# codes; winexec starts its program without waiting; the shell comes from
# the global S_SHELL, else SHELL, else /bin/sh.
# usage: shell_escape.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
# The n lines after the echo of a command, joined with "|".
after() { grep -A"$2" -xF ". $1" "$work/out" | sed -n "2,$(($2 + 1))p" | tr '\n' '|'; }

words=$(printf 'w%d ' $(seq 1 120))
SHELL=/bin/sh run 'shell echo hi' '!echo hi' '!' 'winexec' "xshell $words" \
  'shell echo {not a directive}  two  blanks' 'shell printf "a\nb\n"' 'shell echo to stderr 1>&2' \
  '!! w' 'shell ! echo x'
check "shell echo hi" "[[ \$(after 'shell echo hi' 2) == '|hi|' ]]"
check "!echo hi" "[[ \$(after '!echo hi' 2) == '|hi|' ]]"
check "! alone" "[[ \$(after '!' 2) == 'request ignored because of batch mode|r(8002);|' ]]"
check "winexec alone" "[[ \$(after 'winexec' 2) == 'invalid syntax|r(198);|' ]]"
# (the echo of that long line wraps, so look for the message itself)
check "xshell with 120 words" "[[ \$(grep -A1 -x 'command too long' out | tr '\n' '|') == 'command too long|r(1004);|' ]]"
check "braces and blanks come through as they are" \
  "[[ \$(after 'shell echo {not a directive}  two  blanks' 2) == '|{not a directive} two blanks|' ]]"
check "several lines" "[[ \$(after 'shell printf \"a\\nb\\n\"' 3) == '|a|b|' ]]"
check "standard error is captured" "[[ \$(after 'shell echo to stderr 1>&2' 2) == '|to stderr|' ]]"
check "the run goes on" "[[ \$(tail -c 2 out) == '. ' ]]"
check "nothing on stderr" "[[ ! -s err ]]"

# The shell: the global S_SHELL first, then SHELL.
cat >"$work/mysh" <<'X'
#!/bin/sh
echo "mysh $1 $2"
X
chmod +x "$work/mysh"
SHELL=/bin/sh run "global S_SHELL $work/mysh" 'shell hello'
check "S_SHELL chooses the shell" "[[ \$(after 'shell hello' 2) == '|mysh -c hello|' ]]"
SHELL=$work/mysh run 'shell again'
check "SHELL chooses the shell" "[[ \$(after 'shell again' 2) == '|mysh -c again|' ]]"
(unset SHELL; run 'shell echo default')
check "/bin/sh without either" "[[ \$(after 'shell echo default' 2) == '|default|' ]]"

# winexec returns without waiting for its program: the program waits for
# a file this script makes only after talvo-px has ended, then writes its
# own. Had winexec waited, the program would have given up waiting (after
# two minutes) and written "gave up" instead.
cat >"$work/later" <<'X'
#!/bin/sh
i=0
while [ ! -e "$1.go" ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i + 1)); done
if [ -e "$1.go" ]; then echo released >"$1"; else echo "gave up" >"$1"; fi
X
chmod +x "$work/later"
run "winexec $work/later $work/made" 'display "back"'
check "winexec does not wait" "[[ ! -e $work/made ]]"
check "winexec returns 0" "[[ \$(after 'display \"back\"' 1) == 'back|' ]] && ! grep -q '^r(' out"
touch "$work/made.go"
for _ in $(seq 1 1200); do [[ -s $work/made ]] && break; sleep 0.1; done
check "winexec's program ran after talvo-px returned" "[[ \$(cat $work/made 2>/dev/null) == released ]]"

report
