# The variable-properties panel (names, formats and labels refused with
# their alerts, a long label cut) and the value-label editor (define, add,
# an existing value, drop the values and with the last the label); the
# command labeldefine_dlg opens the same editor, its echoed commands in the
# log and the Review window.
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
set more off
set linesize 200
$xyz
log using ed.log, text
@async
edit
@wait 1000
@cell 1 1 double
@dump controls editor pc1.txt
@focus editor propertiesWindow.2
@key ctrl+a
@type a b
@press editor propertiesWindow.1
@focus editor propertiesWindow.2
@key ctrl+a
@type y
@press editor propertiesWindow.1
@focus editor propertiesWindow.2
@key ctrl+a
@type nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
@press editor propertiesWindow.1
@focus editor propertiesWindow.4
@key ctrl+a
@type %9.2q
@press editor propertiesWindow.1
@focus editor propertiesWindow.4
@key ctrl+a
@type %9.2f
@focus editor propertiesWindow.3
@key ctrl+a
@type LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL
@press editor propertiesWindow.1
@cell 1 1 right
@choose Define/Modify Value Labels…
@press labels action.define
@focus labels defineDialog.2
@type yn
@press labels defineDialog.1
@focus labels addDialog.2
@type 1
@focus labels addDialog.3
@type Yes
@press labels addDialog.1
@focus labels addDialog.2
@type 2
@focus labels addDialog.3
@type No
@press labels addDialog.1
@focus labels addDialog.2
@type 3
@focus labels addDialog.3
@type a"b\$
@press labels addDialog.1
@focus labels addDialog.2
@type 1
@focus labels addDialog.3
@type Again
@press labels addDialog.1
@press labels addDialog.done
@dump labels l1.txt
@labels select 3
@press labels remove
@labels select 3
@press labels remove
@labels select 2
@press labels remove
@dump labels l2.txt
@press labels close
@answer tag=1
@close editor
@wait 300
log close
describe
@dump results r.txt
S
run_gui s.txt
grep -q $'propertiesWindow.2\tenabled\toff\tx\t' "$out/pc1.txt" || fail "panel: $(cat "$out/pc1.txt")"
grep -q $'critical\ta b is not a valid name Names are 1-32 characters long and start with a letter or underscore' "$out/alerts.txt" || fail "no alert for a b"
grep -q $'critical\tAnother variable is already named y' "$out/alerts.txt" || fail "no alert for y"
grep -q $'critical\tThe new name is too long.\tNames are 1-32 characters long and start with a letter or underscore' "$out/alerts.txt" || fail "no alert for a long name"
grep -q $'critical\t%9.2q is not a valid display format.' "$out/alerts.txt" || fail "no alert for %9.2q"
expect ed.log "- format x %9.2f"
expect ed.log '- label var x "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"'
lacks ed.log "rename"
expect ed.log '- label define yn 1 "Yes"'
expect ed.log '- label define yn 2 "No", add'
grep -q $'critical\tValue 1 already exists!\tChoose a unique value.' "$out/alerts.txt" || fail "no alert for an existing value"
printf '0\tyn\t\n1\tYes\t1\n1\tNo\t2\n1\ta"b$\t3\n' | cmp -s - "$out/l1.txt" || fail "outline: $(cat "$out/l1.txt")"
expect ed.log '- label define yn 2 "", modify'
expect ed.log '- label define yn 3 `"a"b\$"'"'"', add'
expect ed.log '- label define yn 3 "", modify'
expect ed.log '- label define yn 1 "", modify'
expect ed.log '- label drop yn'
[[ -s $out/l2.txt ]] && fail "label left: $(cat "$out/l2.txt")"

cat >"$out/s2.txt" <<S
set more off
$xyz
log using ld.log, text
@async
labeldefine_dlg
@wait 1000
@press labels action.define
@focus labels defineDialog.2
@type ab
@press labels defineDialog.1
@focus labels addDialog.2
@type 4
@focus labels addDialog.3
@type Four
@press labels addDialog.1
@press labels addDialog.done
@dump labels l3.txt
@press labels close
@wait 300
log close
label list ab
@dump table Review rv.txt
@dump results r2.txt
S
run_gui s2.txt
printf '0\tab\t\n1\tFour\t4\n' | cmp -s - "$out/l3.txt" || fail "labeldefine_dlg outline: $(cat "$out/l3.txt")"
expect ld.log '- label define ab 4 "Four"'
grep -q $'\tlabel define ab 4 "Four"$' "$out/rv.txt" || fail "the Review window lacks the label define: $(cat "$out/rv.txt")"
grep -q '^ *4 Four$' "$out/r2.txt" || fail "label list ab: $(grep -A3 'label list' "$out/r2.txt")"
finish
