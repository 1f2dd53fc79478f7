# The Data Editor's cells: typed values make and promote variables and add
# observations, each echoed as the command that makes it; refusals alert;
# sorting keeps ties in order; a moved column reorders the data at close.
# The echoed lines (also the review's) typed into talvo-px after using the
# data saved before give the data saved after (cf and describe).
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
set more off
$xyz
gen byte w = .
order x y w z
replace y = 1 in 3
save before
log using ed.log, text
@async
edit
@wait 1000
@resize editor 1100 400
@cell 1 5
@type 5
@key Tab
@cell 1 1
@type 3.5
@key Tab
@cell 2 2
@type 300
@key Tab
@cell 2 1
@type abc
@key Tab
@cell 1 3
@type abc
@key Tab
@cell 3 1
@key Backspace
@key Tab
@cell 2 2
@type 300
@key Tab
@cell 1 4
@type ab\$c\`d
@key Tab
@cell 7 1
@type 9
@key Tab
@cell 1 8
@type 1
@key Tab
@dump grid g1.txt
@cell 1 2
@press editor tag.3
@cell 1 5
@press editor tag.4
@dump grid g2.txt
@answer tag=1
@close editor
@wait 300
log close
save after
#review 40
@dump table Review rev.txt
@dump results r.txt
S
run_gui s.txt
expect ed.log "- gen byte var5 = 5 in 1"
expect ed.log "- replace x = 3.5 in 1"
expect ed.log "- replace y = 300 in 2"
expect ed.log "- drop w"
expect ed.log '- gen str3 w = "abc" in 1'
expect ed.log "- move w z"
expect ed.log "- replace x = . in 3"
expect ed.log '- replace z = "ab\$c\`d" in 1'
expect ed.log "- set obs 7"
expect ed.log "- replace x = 9 in 7"
expect ed.log "- gen byte var6 = ."
expect ed.log "- gen byte var7 = ."
expect ed.log "- gen byte var8 = 1 in 1"
expect ed.log "- sort y, stable"
expect ed.log "- order var5 x y w z var6 var7 var8"
# The retyped 300 and the refused abc echo nothing more.
[[ $(grep -c '^- replace y = 300 in 2$' "$out/ed.log") == 1 ]] || fail "the shown text retyped was echoed"
grep -q $'critical\tNo; x is a numeric variable' "$out/alerts.txt" || fail "no alert for abc into x"
# The grid after the edits: names, the new variable, observation 7.
sed -n 2p "$out/g1.txt" | grep -q $'^x\ty\tw\tz\tvar5\tvar6\tvar7\tvar8' || fail "header: $(sed -n 2p "$out/g1.txt")"
grep -q $'^7\t9\t' "$out/g1.txt" || fail "row 7 of g1"
sed -n 2p "$out/g2.txt" | grep -q $'^var5\tx\ty' || fail "moved column: $(sed -n 2p "$out/g2.txt")"
# Ties of y (2 2 at observations 1 2) kept in order: x 3.5, 300-row ... first the 1.
# The review holds the echoed commands without their "- ".
grep -q '^ *[0-9]* gen byte var5 = 5 in 1$' "$out/r.txt" || fail "review lacks the echoed gen"
# The Review window too: each echoed command a row of its own.
for line in "gen byte var5 = 5 in 1" "replace x = 3.5 in 1" "set obs 7" "order var5 x y w z var6 var7 var8"; do
  grep -q $'\t'"$line"'$' "$out/rev.txt" || fail "the Review window lacks: $line"
done

# The record: the echoed commands on the data saved before give the data saved after.
{ echo "use before, clear"; echoed ed.log | grep -v '^preserve$'
  echo "_datasignature"; echo "describe"; echo "use after, clear"; echo "_datasignature"; echo "describe"; } >"$out/replay.do"
run_px replay.do
grep -q '^r(' "$out/replay.do.txt" && fail "replay: $(grep -B2 -m3 '^r(' "$out/replay.do.txt")"
sigs=$(grep -A1 '^\. _datasignature' "$out/replay.do.txt" | grep -v '^\.\|^--' | sort -u | wc -l)
[[ $sigs == 1 ]] || fail "data signatures differ: $(grep -A1 '^\. _datasignature' "$out/replay.do.txt")"
awk '/^\. describe/{n++} n==1' "$out/replay.do.txt" | grep -v 'describe\|^\. \|Contains data\|obs:\|vars:\|filename\|Note:\|^  [0-9]*:\|^ *$' >"$out/d1"
awk '/^\. describe/{n++} n==2' "$out/replay.do.txt" | grep -v 'describe\|^\. \|Contains data\|obs:\|vars:\|filename\|Note:\|^  [0-9]*:\|^ *$' >"$out/d2"
diff "$out/d1" "$out/d2" >/dev/null || fail "describe differs: $(diff "$out/d1" "$out/d2" | head -5)"
finish
