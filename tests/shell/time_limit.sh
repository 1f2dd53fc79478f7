#!/usr/bin/env bash
# Every test runs under tests/run_limited.py: a command past its limit fails
# with status 124, and its whole process group ends, a process that ignores
# SIGTERM and keeps the output open included; what a command leaves running
# when it ends by itself is ended too; the command's own status passes.
# usage: time_limit.sh TALVO-PX SYSDIR (neither is used)
set -u
. "$(dirname "$0")/lib/harness.bash"
limited=$(cd "$(dirname "$0")/.." && pwd)/run_limited.py
enter_workdir

# A child that ignores SIGTERM, holds standard output and writes its pid.
cat >stubborn.sh <<'X'
#!/bin/bash
trap '' TERM
echo $$ >"$1"
exec sleep 600
X
chmod +x stubborn.sh
# (a process killed but not yet reaped by its new parent counts as ended)
alive() { local st; st=$(ps -o stat= -p "$(cat "$1")") && [[ $st != Z* ]]; }
waitfile() { for _ in $(seq 1 300); do [[ -s $1 ]] && return; sleep 0.1; done; }

# Past the limit: the output pipe closes (so this does not hang), 124, and
# the stubborn child is gone.
out=$("$limited" 2 bash -c './stubborn.sh pid1 & wait' 2>&1); st=$?
check "past the limit the status is 124" "[[ $st -eq 124 ]]"
check "and it says so" "[[ \$out == *'time limit of 2 seconds'* ]]"
check "a child that ignores SIGTERM is killed" "waitfile pid1; ! alive pid1"

# Ending by itself: the status passes and the leftover child is ended.
"$limited" 60 bash -c './stubborn.sh pid2 & for _ in $(seq 1 300); do [[ -s pid2 ]] && break; sleep 0.1; done; exit 3' >/dev/null 2>&1
st=$?
check "the command's status passes" "[[ $st -eq 3 ]]"
check "what it left running is ended" "! alive pid2"
"$limited" 60 true; st=$?
check "success passes" "[[ $st -eq 0 ]]"
report
