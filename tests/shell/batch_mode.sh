#!/usr/bin/env bash
# Batch mode: the log named after the do-file of the command line (text
# with -b, markup with -s), the default name, the first command echoed
# unless -q is given, nothing on standard output, and the refusals on
# standard error. Every run exits with status 0, except one that cannot start
# (status 1).
# usage: batch_mode.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir "$work/w" "$work/jobs"
cd "$work/w" || exit 1
# Runs the program with the arguments in $work/w; status in $st.
run() {
  rm -f "$work"/w/*
  "$prog" "$@" </dev/null >"$work/out" 2>"$work/err"; st=$?
}
job=$work/jobs/week.1.do
printf 'display "in the job"\n' >"$job"

# The do-file's base name, cut at its first ".", in the working directory.
run -b do "$job"
check "-b do: status 0" "[[ $st -eq 0 ]]"
check "-b do: nothing on stdout or stderr" "[[ ! -s $work/out && ! -s $work/err ]]"
check "-b do: week.log written" "[[ -f week.log ]]"
check "-b do: the first command echoed" "grep -qxF '. do $job ' week.log"
# These two need do-files to run.
check "-b do: the do-file's output" "grep -qx 'in the job' week.log"
check "-b do: end of do-file" "grep -qx 'end of do-file' week.log"

run -s do "$job"
check "-s do: status 0" "[[ $st -eq 0 ]]"
check "-s do: week.tmcl is a markup log" "[[ -f week.tmcl && ! -e week.log && \$(head -n 1 week.tmcl) == '{tmcl}' ]]"
check "-s do: nothing on stdout" "[[ ! -s $work/out ]]"

# A do-file named on its own gets the command do in front.
rm -f "$work"/w/*
printf 'display "relative job"\n' >job.do
"$prog" -q -b job.do </dev/null >"$work/out" 2>"$work/err"; st=$?
check "-q -b job.do: status 0" "[[ $st -eq 0 && ! -s $work/out ]]"
check "-q -b job.do: job.log written" "[[ -f job.log ]]"
check "-q -b: the first command is not echoed" "[[ -f job.log ]] && ! grep -q '^\\. do job.do' job.log"
check "-q -b: no banner" "[[ -f job.log ]] && ! grep -q 'Notes:' job.log"
check "-q -b job.do: the do-file ran (needs do-files)" "grep -qx 'relative job' job.log"

run -b run x
check "-b run x: x.log" "[[ $st -eq 0 && -f x.log && ! -e talvo.log ]]"
run -b run
check "-b run: talvo.log" "[[ $st -eq 0 && -f talvo.log ]]"
run -b foo
check "-b foo: talvo.log" "[[ $st -eq 0 && -f talvo.log ]]"
check "-b foo: the run is in the log" "grep -qxF '. foo ' talvo.log && grep -qx 'unrecognized command:  foo' talvo.log && grep -qx 'r(199);' talvo.log"
check "-b foo: banner and notes in the log" "grep -qx 'Notes:' talvo.log"
run -s foo
check "-s foo: talvo.tmcl" "[[ $st -eq 0 && -f talvo.tmcl ]]"
run -b '!'
check "-b !: no shell in batch mode" "grep -qx 'request ignored because of batch mode' talvo.log && grep -qx 'r(8002);' talvo.log"

run -b
check "-b alone: status 1" "[[ $st -eq 1 ]]"
check "-b alone: message on stderr" "[[ \$(cat $work/err) == '-b specified with no command' ]]"
check "-b alone: no log, nothing on stdout" "[[ ! -e talvo.log && ! -s $work/out ]]"

# A working directory where the log cannot be created.
if [[ $(id -u) -eq 0 ]]; then
  deny=/proc
else
  deny=$work/ro
  mkdir "$deny"
  chmod 555 "$deny"
fi
(cd "$deny" && "$prog" -b do "$job" </dev/null >"$work/out" 2>"$work/err"); st=$?
check "unwritable: status 1" "[[ $st -eq 1 ]]"
check "unwritable: message on stderr" "[[ \$(cat $work/err) == \"unable to open \\\`$deny/week.log'\" ]]"
check "unwritable: no start" "[[ ! -s $work/out ]]"

report
