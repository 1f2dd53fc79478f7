#!/usr/bin/env bash
# A save that runs out of room keeps the old file: with the file-size limit
# below the size of the new file (and the signal of the limit ignored),
# save, replace reports insufficient disk space, leaves the old dataset file
# byte for byte and leaves no temporary file in the folder; the same when the
# signal of the limit is left to the program.
# usage: dta_full_disk.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

run 'set obs 20000' 'generate double x = _n' 'generate double y = 2 * x' 'save k'
check "first save" "[[ -f k.dta ]] && grep -qxF 'file k.dta saved' out"
cp k.dta "$work/../$(basename "$work").orig"
orig="$work/../$(basename "$work").orig"
size=$(stat -c %s k.dta)

(
  trap '' XFSZ
  ulimit -f $(( (size + 8 * 20000) / 1024 ))
  run 'use k' 'generate double z = x + y' 'save k, replace'
)
check "699 reported" "grep -A2 -xF '. save k, replace' out | sed -n 2,3p | diff -q - <(printf 'insufficient disk space\nr(699);\n') >/dev/null"
check "old file unchanged" "cmp -s k.dta '$orig'"
others=$(ls -A | grep -c -v -x -e k.dta -e out -e err)
check "no temporary file left" "[[ $others -eq 0 ]]"

# Without the signal of the limit ignored, the program catches it itself:
# the same save reports 699 and the session goes on.
(
  ulimit -f $(( (size + 8 * 20000) / 1024 ))
  run 'use k' 'generate double z = x + y' 'save k, replace' 'display "still here"'
)
check "699 without the signal ignored" "grep -A2 -xF '. save k, replace' out | sed -n 2,3p | diff -q - <(printf 'insufficient disk space\nr(699);\n') >/dev/null"
check "session goes on" "grep -qxF 'still here' out"
check "old file unchanged (signal caught)" "cmp -s k.dta '$orig'"
others=$(ls -A | grep -c -v -x -e k.dta -e out -e err)
check "no temporary file left (signal caught)" "[[ $others -eq 0 ]]"

# Without the limit the same save replaces the file.
run 'use k' 'generate double z = x + y' 'save k, replace'
check "replace succeeds" "grep -qxF 'file k.dta saved' out && [[ \$(stat -c %s k.dta) -gt $size ]]"
rm -f "$orig"
report
