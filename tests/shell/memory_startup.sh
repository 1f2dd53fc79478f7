#!/usr/bin/env bash
# Memory at start-up: the stored memory preferences and their bounds, and the
# fall-back to the default amounts with its note when the amounts asked for
# cannot be had.
# usage: memory_startup.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

# Stored preferences: 50000 bytes is below the least area, 1000 below the
# least maxvar; matsize 300 is taken as it is.
mkdir -p .talvo10/console
printf 'mem_lx_c matsize 300\nmem_lx_c maxvar 1000\nmem_lx_c memory 50000\n' >.talvo10/console/talvo10.rc
echo memory | "$prog" >out 2>err; st=$?
check "preferences: starts" "[[ $st -eq 0 && ! -s err ]]"
check "preferences: 10 MB note" "grep -qx '      1.  (-m# option or -set memory-) 10.00 MB allocated to data' out"
check "preferences: 2048 variables note" "grep -qx '      2.  (-v# option or -set maxvar-) 2048 maximum variables' out"
# matsize 300 reserves 300 x 8 x 311 bytes.
check "preferences: matsize" "grep -Eq '^    set matsize usage +746,400\$' out"
check "preferences: area" "grep -Eq '^    Total allocated +10,485,760 ' out"
check "preferences: no trouble note" "! grep -q 'has been initialized with' out"

# A memory preference of 0 is the default as well.
printf 'mem_lx_c memory 0\n' >.talvo10/console/talvo10.rc
"$prog" </dev/null >out 2>err
check "zero preference: 10 MB" "grep -qx '      1.  (-m# option or -set memory-) 10.00 MB allocated to data' out"

# An area no layout can take (about a petabyte): the defaults are used.
rm -f .talvo10/console/talvo10.rc
echo 'display 7' | "$prog" -q -m1000000000 >out 2>err; st=$?
cat >expect_err <<'X'
Could not initialize using set memory, set maxvar,
and set matsize preferences and/or start-up options.
Operating System refused to provide the memory.
Trying again using defaults.
X
check "fall-back: still runs" "[[ $st -eq 0 ]] && grep -A1 -x '. display 7' out | grep -qx 7"
check "fall-back: stderr lines" "diff -q expect_err err >/dev/null"
cat >expect <<'X'
Note: Talvo has been initialized with       instead of
            -------------------------       ------------------------
            . set memory  10M               . set memory  1000000000M
            . set matsize 400               . set matsize 400
            . set maxvar  5000              . set maxvar  5000
X
check "fall-back: note table" "grep -A4 '^Note: Talvo' out | diff -q expect - >/dev/null"
check "fall-back: current preferences" "grep -qx '            . set memory  10M, permanent' out && grep -qx '            . set maxvar  5000, permanent' out"

# The data area cannot be had at all (address space limited below what the
# defaults need): "Allocation failure." and a non-zero status, so that a
# script can tell. The sanitizer build reserves address space of its own and
# cannot run under such a limit. An OpenBLAS behind the LAPACK library
# reserves buffers for each of its threads while the program loads, which
# such a limit cannot hold: it runs on one thread here.
export OPENBLAS_NUM_THREADS=1
if ldd "$prog" | grep -q libasan; then
  check "allocation failure (not run under the address sanitizer)" true
else
  # The threaded BLAS reserves buffers for each of its threads when it is
  # loaded, before the program starts, and cannot even be mapped under these
  # limits: the reference libraries stand in for it here.
  ref=/usr/lib/x86_64-linux-gnu
  reflibs=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  seen=0
  for kb in $(seq 40000 -2000 4000); do
    (ulimit -v "$kb"; echo 'display 7' | LD_LIBRARY_PATH=$reflibs timeout 60 "$prog" -q >out 2>err); st=$?
    if grep -q 'Allocation failure\.' err; then
      seen=1
      check "allocation failure at ${kb}k: non-zero status" "[[ $st -ne 0 ]] && ! grep -qx 7 out"
    fi
  done
  check "allocation failure reached" "[[ $seen -eq 1 ]]"
fi
report
