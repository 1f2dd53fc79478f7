#!/usr/bin/env bash
# Settings that outlive a run: "permanently" records a setting in
# ~/.talvo10/console/talvo10.rc at exit and the next run starts with it; the
# directories follow the user's umask; without a home directory nothing is
# recorded and the user is told so. Also the proxy password kept out of the
# logs, the review listing and the settings listing, and the processor count.
# usage: settings_prefs.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
rc=$work/home/.talvo10/console/talvo10.rc
# The lines of output after the echo of a command, up to the next prompt.
after() { awk -v c=". $1" '$0 == c {on = 1; next} /^\. / {on = 0} on && NF' "$work/out"; }

# Run 1: record, under a restrictive umask.
mkdir "$work/home"
(umask 027; HOME=$work/home run 'set adosize 20, perm' 'set level 95, permanently' 'set kovalnum on, permanently' \
  'set rmsg on, perm' 'set rmsg off' 'set type double, perm' 'quietly set memory 20m, perm' 'quietly set matsize 500, perm' \
  'set httpproxypw secret, perm' 'set httpproxypw secret' 'set uncompress /bin/sh')
check "adosize recorded message" "[[ \$(after 'set adosize 20, perm') == '(set adosize preference recorded)' ]]"
check "level 95 at 95 records nothing" "[[ -z \$(after 'set level 95, permanently') ]]"
check "kovalnum recorded message" "[[ \$(after 'set kovalnum on, permanently') == '(set kovalnum preference recorded)' ]]"
check "proxy words take no option" "[[ \$(after 'set httpproxypw *' | head -1) == 'options not allowed' ]]"
check "proxy words say nothing about recording" "[[ \$(after 'set httpproxypw *' | grep -c preference) == 0 && -z \$(after 'set uncompress /bin/sh') ]]"
check "the echoed password is hidden" "! grep -q secret '$work/out'"
check "file holds adosize" "grep -qx 'set_c adosize 20' '$rc'"
check "file holds the last rmsg" "grep -qx 'set_c rmsg 1' '$rc'"
check "file holds type double" "grep -qx 'set_c type 255' '$rc'"
check "file holds the memory sizes" "grep -qx 'mem_lx_c memory 20971520' '$rc' && grep -qx 'mem_lx_c matsize 500' '$rc'"
check "no level recorded" "! grep -q cilevel '$rc'"
check "no proxy value kept" "! grep -q secret '$rc'"
check "records sorted" "sort -c '$rc'"
check "directories under the umask" "[[ \$(stat -c %a '$work/home/.talvo10') == 750 && \$(stat -c %a '$work/home/.talvo10/console') == 750 ]]"

# Run 2: the recorded settings are back; kovalnum is not read back.
HOME=$work/home run 'query efficiency' 'query kova' 'query other' 'query memory' 'return list'
check "adosize 20 after restart" "grep -qx '        set adosize         20         kilobytes' out"
check "kovalnum off after restart" "grep -qx '        set kovalnum        off' out"
check "type double after restart" "grep -q '^        set type            double ' out"
check "rmsg after restart" "grep -q '^r; t=' out"
check "memory after restart" "grep -qx ' *r(memory) = 20480' out && grep -qx ' *r(matsize) = 500' out"

# Saved values read at start-up; a stored type other than float or double is
# float, a bad level leaves 95.
mkdir -p "$work/h2/.talvo10/console"
printf '%s\n' 'set_c cilevel 90' 'set_c dp 1' 'set_c logtype 1' 'set_c maxiter 50' 'set_c more 1' \
  'set_c odbc_libpath /opt/odbc lib' 'set_c tracesep 0' 'set_c type 251' >"$work/h2/.talvo10/console/talvo10.rc"
HOME=$work/h2 run 'query output' 'query other' 'query trace' 'display 1.5'
check "stored level" "grep -q '^        set level           90         percent' out"
check "stored dp comma" "grep -q '^        set dp              comma ' out && grep -qx '1,5' out"
check "stored logtype text" "grep -q '^        set logtype         text ' out"
check "stored more off" "grep -qx '        set more            off' out"
check "stored maxiter" "grep -q '^        set maxiter         50 ' out"
check "stored text with blanks" "grep -qx '        set odbc_libpath    /opt/odbc lib' out"
check "stored tracesep off" "grep -qx '        set tracesep        off' out"
check "stored type 251 is float" "grep -q '^        set type            float ' out"
printf '%s\n' 'set_c cilevel 9' >"$work/h2/.talvo10/console/talvo10.rc"
HOME=$work/h2 run 'query other'
check "bad stored level leaves 95" "grep -q '^        set level           95         percent' out"

# No home directory: the setting takes effect, the user is told it was not
# recorded.
(unset HOME; run 'set adosize 30, permanently' 'query efficiency')
check "not recorded without a home" "[[ \$(after 'set adosize 30, permanently') == '(note: set adosize preference not recorded)' ]]"
check "setting applies without a home" "grep -qx '        set adosize         30         kilobytes' out"

# The proxy password never shows in the logs, the review listing or the
# settings listing; the listing shows one star per character.
HOME=$work/home run 'log using res.log, text' 'cmdlog using cmd.txt' 'set httpproxypw secret' 'version 7: set httpproxypw secret' \
  'quietly set httpproxypw secret' '#review' 'query network' 'log close' 'cmdlog close' 'set l 97.5' 'query other'
check "results log hides the password" "grep -qx '. set httpproxypw \*' res.log && ! grep -q secret res.log"
check "command log hides the password" "grep -qx 'set httpproxypw \*' cmd.txt && ! grep -q secret cmd.txt"
check "review hides the password" "! after '#review' | grep -q secret"
check "listing shows six stars" "grep -qx '        set httpproxypw     \*\*\*\*\*\*' out"
check "level 97.5 listed" "grep -qx '        set level           97.5       percent confidence intervals' out"

# set alone lists every group, as query does.
HOME=$work run 'set'
check "set alone lists the settings" "[[ \$(grep -c '^    [A-Z].* settings' out) -eq 10 ]] && grep -q '^    Memory settings' out"

# Processors: the machine's count after start-up, then one.
n=$(nproc)
HOME=$work run 'set processors' 'set processors 1' "set processors $((n + 1))"
check "processors at start-up" "[[ \$(after 'set processors') == 'number of available processor(s): $n' ]]"
if [[ $n -gt 1 ]]; then
  check "processors changed" "[[ \$(after 'set processors 1') == 'number of available processor(s) changed from $n to 1' ]]"
fi
check "processors beyond the machine" "[[ \$(after 'set processors $((n + 1))' | head -1) == 'processors must be between 1 and $n' ]]"

report
