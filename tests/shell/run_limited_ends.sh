#!/usr/bin/env bash
# A test's processes end with it, whether it passes, fails or times out:
# tests/run_limited.py ends the processes its command left in its group and
# those that left the group (a daemon in a session of its own) by the run's
# mark in their environment; a test past its time limit is ended with all
# it started (status 124). tests/leftovers.py finds what still carries a
# suite's mark and ends it.
# usage: run_limited_ends.sh TALVO-PX SYSDIR
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runner=$here/run_limited.py leftovers=$here/leftovers.py
suite=run_limited_ends_$$_$RANDOM
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }
left() { python3 "$leftovers" "TALVO_TEST_SUITE=$suite"; }

# A command that leaves a child in its group and one in a session of its
# own, and passes; then one that does the same and fails.
for status in 0 3; do
  python3 "$runner" --suite "$suite" 30 bash -c "sleep 300 & setsid sleep 301 & exit $status"
  rc=$?
  ((rc == status)) || fail "exit $rc, not $status"
  out=$(left)
  [[ -z $out ]] || fail "left running after a test that exited $status: $out"
done
# A command past its limit: ended with what it started, status 124.
start=$SECONDS
python3 "$runner" --suite "$suite" 1 bash -c "setsid sleep 302 & sleep 303" >/dev/null
rc=$?
((rc == 124)) || fail "a test past its limit: exit $rc"
((SECONDS - start < 20)) || fail "the limit took $((SECONDS - start)) seconds"
out=$(left)
[[ -z $out ]] || fail "left running after the time limit: $out"
# What carries the suite's mark outside any runner: found, named and ended.
TALVO_TEST_SUITE=$suite setsid sleep 304 &
sleep 0.2
python3 "$leftovers" --end "TALVO_TEST_SUITE=$suite" >"${TMPDIR:-/tmp}/left.$$" && fail "a process carrying the mark was not found"
grep -q 'sleep 304' "${TMPDIR:-/tmp}/left.$$" || fail "leftovers named: $(cat "${TMPDIR:-/tmp}/left.$$")"
rm -f "${TMPDIR:-/tmp}/left.$$"
out=$(left)
[[ -z $out ]] || fail "not ended: $out"
exit $((fails > 0))
