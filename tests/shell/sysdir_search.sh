#!/usr/bin/env bash
# Finding the installation directory at start-up: SYSDIR_TALVO first (a
# directory without the marker, or a value over 499 characters, does not
# count), then the PATH elements; with no marker anywhere the program says
# so on standard error and ends with status 1. Which directory was taken is
# seen from its talvo.msg, which the start-up notes print.
# usage: sysdir_search.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
enter_workdir
# SYSDIR_TALVO, PATH; output in out and err, status in st.
run() {
  : | env HOME="$work" SYSDIR_TALVO="$1" PATH="$2" "$prog" >out 2>err
  st=$?
}

mkdir -p inst other empty
touch inst/istalvo.100 other/istalvo.100
echo "notes of inst" >inst/talvo.msg
echo "notes of other" >other/talvo.msg

run "$work/empty" "$work/empty: $work/inst :$work/other"
check "PATH element with the marker is found" "grep -qx 'notes of inst' out && ! grep -q 'notes of other' out"
check "found: nothing on stderr, status 0" "[[ ! -s err && $st -eq 0 ]]"

run "$work/other" "$work/inst"
check "SYSDIR_TALVO comes before PATH" "grep -qx 'notes of other' out"

# SYSDIR_TALVO names "other" through "/." steps: 498 characters count,
# 500 do not.
long=$work/other
while (( ${#long} < 498 )); do
  if (( ${#long} + 2 <= 498 )); then long+=/.; else long+=/; fi
done
run "$long" "$work/inst"
check "SYSDIR_TALVO of 498 characters is used" "grep -qx 'notes of other' out"
run "$long/." "$work/inst"
check "SYSDIR_TALVO over 499 characters is skipped" "grep -qx 'notes of inst' out && ! grep -q 'notes of other' out"

cd empty || exit 1
run "$work/empty" "$work/empty"
check "no marker: message on stderr" "[[ \$(cat err) == 'cannot find Talvo directory' ]]"
check "no marker: status 1" "[[ $st -eq 1 ]]"
check "no marker: no prompt" "! grep -q '^\\. ' out"

report
