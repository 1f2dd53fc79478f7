#!/usr/bin/env bash
# The shipped leap-second file holds exactly the days that end with a leap
# second in the public list (tzdata's leap-seconds.list), ascending, and is
# installed where the system looks for it: Cofc() then counts every one.
# usage: leapseconds_file.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
list=/usr/share/zoneinfo/leap-seconds.list
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
shipped=$sysdir/ado/base/l/leapseconds.maint
check "the file is installed" '[[ -f $shipped ]]'
check "the public list is there to compare with" '[[ -f $list ]]'
# Each list entry after the first (the initial offset) starts the day after
# a leap second; NTP seconds count from 01jan1900.
python3 - "$list" >want <<'PY'
import datetime, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip() and not l.startswith('#')]
for r in rows[1:]:
    d = datetime.date(1900, 1, 1) + datetime.timedelta(days=int(r[0]) // 86400 - 1)
    print(d.strftime('%d%b%Y').lower())
PY
grep -v '^[[:space:]]*\*' "$shipped" | tr -s ' \t' '\n\n' | grep -v '^$' >have
check "the dates are those of the public list, in its order" 'diff want have'
check "27 leap seconds, 30jun1972 to 31dec2016" \
  '[[ $(wc -l <have) -eq 27 && $(head -n 1 have) == 30jun1972 && $(tail -n 1 have) == 31dec2016 ]]'
run "display (Cofc(tc(01jan2017 00:00:00)) - tc(01jan2017 00:00:00))/1000" \
    "display (Cofc(tc(30jun1972 23:59:59)) - tc(30jun1972 23:59:59))/1000"
grep -v -e '^\.' -e '^$' out >results
check "Cofc counts every leap second of the file" '[[ $(sed -n 1p results) == 27 && $(sed -n 2p results) == 0 ]]'
report
