#!/usr/bin/env bash
# Expected outputs written by scripts under tests/oracles (from R's values
# and the layout rules) must be what those scripts write today, so that an
# expected output is never edited by hand or taken from a run of the program.
# usage: written_outputs.sh TALVO-PX SYSDIR
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
status=0
for name in mlogit clogit_lf exact_msa; do
  if ! python3 "$root/tests/oracles/${name}_expected.py" | diff -u "$root/tests/script/est/$name.out" -; then
    echo "tests/script/est/$name.out is not what tests/oracles/${name}_expected.py writes"
    status=1
  fi
done
exit $status
