#!/usr/bin/env bash
# Every function of the shipped Kova base library has a help topic: for each
# member that kova_describe lists (the library's own _kova helpers aside),
# "kova name" and "kova name()" find a help page.
# usage: kova_baselib_help.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_home_workdir
export SYSDIR_TALVO=$sysdir/
run "kova_describe using lkovabase"
names=$(sed -n 's/^ *[0-9][0-9]* .* \([A-Za-z_][A-Za-z0-9_]*\)()$/\1/p' out | grep -v '^_kova')
check "the library lists its functions" '[[ $(wc -w <<<"$names") -ge 60 ]]'
lines=("set loghelp on")
for n in $names; do lines+=("capture HELPCHK kova $n" "display \"$n \" _rc" "capture HELPCHK kova $n()" "display \"$n() \" _rc"); done
run "${lines[@]}"
missing=$(grep -E '^[A-Za-z_0-9]+(\(\))? [1-9][0-9]*$' out)
check "every function has a help topic${missing:+ (missing: $missing)}" '[[ -z $missing ]]'
report
