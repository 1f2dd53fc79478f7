#!/usr/bin/env bash
# The user-level words of the base library are ado-files found along the
# default ado path: which names the installed file and its version line,
# while the internal word it calls is a built-in.
# usage: ado_base_which.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
run "which regress" "which _regress"
has() { grep -qxF -- "$1" out; }
check "regress is the base ado-file" 'has "$sysdir/ado/base/r/regress.ado"'
check "its version line" 'has "*! regress: linear regression; without a varlist it shows the last results"'
check "_regress is built in" 'has "built-in command:  _regress"'
report
