#!/usr/bin/env bash
# The survey built-ins run every block of rows when the OpenMP runtime grants
# fewer threads than the processors set: with OMP_THREAD_LIMIT=2 the script
# test that compares one processor with several (bi_svy_procs) gives its
# expected output.
# usage: svy_thread_limit.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}/
here=$(cd "$(dirname "$0")" && pwd)
do=$here/../script/kova/bi_svy_procs.do
enter_home_workdir
OMP_THREAD_LIMIT=2 SYSDIR_TALVO=$sysdir "$prog" -q <"$do" >out 2>err
check "the same results under a thread limit of 2" 'diff -q out "${do%.do}.out" >/dev/null'
report
