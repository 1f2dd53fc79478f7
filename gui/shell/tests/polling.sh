# talvo-gui's sleep: the wait and its return codes, bad words, a wait beyond
# 32-bit microseconds, a Break from the Tools menu during a wait, a Break at
# the prompt that is swallowed; the polling settings and c(linegap).
. "$(dirname "$0")/shell_lib.inc"

cat >"$out/s.txt" <<'S'
set more off
timer clear
timer on 1
sleep 250
timer off 1
display "rc=" _rc " t=" r(t1)
timer on 2
sleep 0
sleep -5
sleep 0.5
timer off 2
display "rc=" _rc
capture noisily sleep 1 2
display "rc=" _rc
capture noisily sleep abc
display "rc=" _rc
capture noisily sleep 1e20
display "rc=" _rc
timer on 3
@async
sleep 5000
@wait 300
@menu Tools/Break
timer off 3
timer on 4
@async
sleep 2200000
@wait 300
@menu Tools/Break
timer off 4
timer list
@menu Tools/Break
@wait 100
capture sleep 10
display "after: rc=" _rc
set pollrate 50
set polltime 20
set debug on
query debug
capture noisily set pollrate abc
display "linegap=" c(linegap)
@dump results gui.txt
S
run_gui stdout.txt -q || fail "exit $?"
expect gui.txt "2 not allowed"
expect gui.txt "abc not found"
expect gui.txt "rc=101"
expect gui.txt "rc=111"
expect gui.txt "rc=198"
expect gui.txt "--Break--"
expect gui.txt "after: rc=0"
[[ $(grep -c '^r(1);$' "$out/gui.txt") == 2 ]] || fail "two breaks give r(1)"
grep -qE '^ +set pollrate +50$' "$out/gui.txt" || fail "query lacks pollrate 50"
grep -qE '^ +set polltime +20$' "$out/gui.txt" || fail "query lacks polltime 20"
expect gui.txt "'abc' found where number expected"
expect gui.txt "linegap=1"
# Timer k's seconds from "timer list".
secs() { awk -v k="$1:" '$1 == k { print $2 }' "$out/gui.txt"; }
t1=$(secs 1) t2=$(secs 2) t3=$(secs 3) t4=$(secs 4)
awk -v t="$t1" 'BEGIN { exit !(t >= 0.249 && t < 3) }' || fail "sleep 250 took $t1 s"
awk -v t="$t2" 'BEGIN { exit !(t < 0.2) }' || fail "sleep 0, -5 and 0.5 took $t2 s"
# The Breaks end the waits soon after they come (not after 5 s or never).
awk -v t="$t3" 'BEGIN { exit !(t >= 0.29 && t < 3) }' || fail "sleep 5000 with a Break took $t3 s"
awk -v t="$t4" 'BEGIN { exit !(t >= 0.29 && t < 3) }' || fail "sleep 2200000 with a Break took $t4 s"
finish
