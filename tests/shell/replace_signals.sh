#!/usr/bin/env bash
# A writer ended by a signal keeps the file it was replacing: outsheet and
# outfile are stopped as soon as they begin to write, sent SIGTERM,
# SIGHUP, a break (SIGINT with piped input) or SIGKILL, and let go; the old
# file must be there byte for byte, and after the catchable signals no
# temporary file may be left. A write the program finishes before it can be
# caught is reported and not counted; what SIGKILL leaves is removed when
# the file is next replaced. A program killed while it holds the
# preference file leaves nothing in its temporary folder.
# usage: replace_signals.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

run 'set memory 200m' 'set obs 1500000' 'generate double x = _n + 0.5' 'generate double y = x * 3' 'save big'
printf 'old\n' >orig
# A background command starts with SIGINT ignored; env gives the program the
# default action back. No job control, so that wait returns only at the end.
for cmd in "outsheet x y using o.csv, replace" "outfile x y using o.csv, replace"; do
  for sig in TERM HUP INT KILL; do
    cp orig o.csv
    printf 'set memory 200m\nuse big\n%s\n' "$cmd" | env --default-signal=INT "$prog" -q >out 2>err &
    pid=$!
    caught=0
    # Writing has begun once a temporary file appears or the file changes.
    writing() { compgen -G '.o.csv.*' >/dev/null || ! cmp -s o.csv orig; }
    while kill -0 "$pid" 2>/dev/null; do
      if writing; then
        if kill -STOP "$pid"; then
          if writing && ! grep -q '^\. $' out; then caught=1; else kill -CONT "$pid"; fi
        fi
        break
      fi
      sleep 0.01
    done
    name="${cmd%% *} SIG$sig"
    if [[ $caught -eq 1 ]]; then
      kill -"$sig" "$pid"
      kill -CONT "$pid" 2>/dev/null
      wait "$pid"
      status=$?
      check "$name ends the program (status $status)" "[[ $status -eq $((128 + $(kill -l $sig))) ]]"
      check "$name: old file kept" "cmp -s o.csv orig"
      if [[ $sig != KILL ]]; then
        check "$name: no temporary left" "! compgen -G '.o.csv.*' >/dev/null"
      else
        # What SIGKILL left goes when the file is next replaced.
        printf 'set memory 200m\nuse big in 1/10\n%s\n' "$cmd" | "$prog" -q >out 2>err
        check "$name: the temporary removed at the next replace" "! compgen -G '.o.csv.*' >/dev/null"
      fi
    else
      wait "$pid"
      echo "note: $name: the write finished before the signal could be sent"
    fi
    rm -f .o.csv.*
  done
done

# The temporary files a killed process left beside a file (the replacing
# writer's, save's and a download's) are removed when that file is next
# replaced; those of a process that still runs, and those beside other
# files, stay.
dead=$(sh -c 'echo $$')
for f in o.csv d.dta c.txt; do
  printf x >".$f.${dead}_0badf00d.tmp"
  printf x >"$f.tmp${dead}_3"
  printf x >".$f.download${dead}_0"
  printf x >".$f.$$_0badf00d.tmp"
done
printf x >".other.${dead}_0badf00d.tmp"
printf 'text\n' >src.txt
run 'set obs 3' 'generate x = _n' 'outsheet x using o.csv, replace' 'save d, replace' 'copy src.txt c.txt, replace'
left=$(ls -A | grep -E '\.tmp|download' | sort | tr '\n' ' ')
check "stale temporaries removed, live and other ones kept" \
  '[[ $left == ".c.txt.$$_0badf00d.tmp .d.dta.$$_0badf00d.tmp .o.csv.$$_0badf00d.tmp .other.${dead}_0badf00d.tmp " ]]'
rm -f .*.tmp

# The preference store's working copy has no name in the temporary folder:
# a program killed outright leaves nothing there.
mkdir -p .talvo10/console tmp
printf 'a b 1\nc d 2\n' >.talvo10/console/talvo10.rc
mkfifo in
TMPDIR=$work/tmp "$prog" -q <in >out 2>err &
pid=$!
exec 3>in
echo 'display "ready"' >&3
for _ in $(seq 200); do grep -qx ready out && break; sleep 0.05; done
check "program started" "grep -qx ready out"
check "nothing named in the temporary folder while running" "[[ -z \$(ls -A tmp) ]]"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
check "nothing left in the temporary folder after SIGKILL" "[[ -z \$(ls -A tmp) ]]"
check "preference file kept" "diff <(printf 'a b 1\nc d 2\n') .talvo10/console/talvo10.rc"
report
