#!/usr/bin/env bash
# A save ended by SIGTERM, SIGHUP or a break (piped input) leaves no
# temporary file: the program is stopped as soon as the save's temporary
# file appears, sent the signal, and let go; it must end by that signal,
# keep the old file, and leave nothing else in the folder. A save that the
# program finishes before it can be caught is reported and not counted.
# usage: dta_save_signals.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

run 'set obs 2' 'generate x = 1' 'save k'
cp k.dta k.orig
cat >big.do <<'EOF2'
set memory 400m
set obs 3000000
forvalues k = 1/12 {
  generate double v`k' = _n * `k'
}
save k, replace
EOF2
# A background command starts with SIGINT ignored; env gives the program the
# default action back. No job control: with it, bash's wait may return when
# the stopped program is continued, before it ends.
for sig in TERM HUP INT; do
  printf 'do big.do\n' | env --default-signal=INT "$prog" -q >out 2>err &
  pid=$!
  caught=0
  while kill -0 "$pid" 2>/dev/null; do
    if compgen -G 'k.dta.tmp*' >/dev/null; then
      # The save may finish between the look and the stop: only a
      # temporary file still there once the program is stopped counts.
      if kill -STOP "$pid"; then
        if compgen -G 'k.dta.tmp*' >/dev/null; then caught=1; else kill -CONT "$pid"; fi
      fi
      break
    fi
    sleep 0.01
  done
  if [[ $caught -eq 1 ]]; then
    kill -"$sig" "$pid"
    kill -CONT "$pid"
    wait "$pid"
    status=$?
    check "SIG$sig ends the program (status $status)" "[[ $status -eq $((128 + $(kill -l $sig))) ]]"
    check "SIG$sig: old file kept" "cmp -s k.dta k.orig"
    check "SIG$sig: no temporary left" "! compgen -G 'k.dta.tmp*' >/dev/null"
  else
    wait "$pid"
    echo "note: the save finished before SIG$sig could be sent"
    cp k.orig k.dta
  fi
done
report
