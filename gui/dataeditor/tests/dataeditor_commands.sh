# edit and browse: the subset of an if/in, browsing (no typing, but sorting),
# repeated variables, nolabel, long strings; the delete sheet's choices;
# closing after edits asks, Discard Changes restores; copy and paste.
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
set more off
$xyz
label define yn 2 "two"
label values y yn
gen str12 s = "abcdefghijkl"
format s %9s
log using ed.log, text
edit if x>1e9
@async
browse
@wait 1000
@dump windows w1.txt
@menu Window/Results
@menu Window/Data Browser
@dump windows w1b.txt
@dump grid b1.txt
@cell 1 1
@type 7
@key Tab
@cell 1 2
@press editor tag.3
@dump grid b2.txt
@close editor
@wait 300
@async
edit x y x, nolabel
@wait 1000
@dump grid e1.txt
@close editor
@wait 300
label values y
@async
edit in 1/2
@wait 1000
@cell 3 1
@type 8
@key Tab
@dump grid s1.txt
@cell 1 2
@press editor tag.7
@dump controls editor dc1.txt
@press editor deleteWindow.0
@answer tag=1
@close editor
@wait 300
@async
edit
@wait 1000
@cell 1 2
@press editor tag.7
@dump controls editor dc2.txt
@press editor deleteWindow.0
@cell 0 2
@press editor tag.7
@dump controls editor dc3.txt
@press editor deleteWindow.0
@cell 2 0
@press editor tag.7
@dump controls editor dc4.txt
@press editor deleteWindow.1
@dump grid d1.txt
@cell 1 1 to 3 2
@key ctrl+c
@dump clipboard c1.txt
@cell 2 3
@clipboard 1\t2
@key ctrl+v
@cell 1 1 to 2 1
@key ctrl+v
@cell 1 1
@clipboard one\ttwo\nthree\tfour
@key ctrl+v
@dump grid p1.txt
@cell 1 1 right
@choose Assign Value Label to Variable 'x'
@wait 100
@choose yn
@cell 3 1 right
@choose Select Value from Value Label 'yn'
@wait 100
@choose two (2)
@dump grid v1.txt
@answer tag=-1
@close editor
@wait 300
log close
list, nolabel
@dump results r.txt
S
run_gui s.txt
# Nothing shown for an empty subset.
expect ed.log "no observations"
expect ed.log "r(2000);"
# Browsing: its title, no typing, but a sort echoed.
grep -q $'^Browse\t' "$out/w1.txt" || fail "no Browse window: $(cat "$out/w1.txt")"
# Window > Data Browser while it runs brings it forward, typing nothing.
head -1 "$out/w1b.txt" | grep -q $'^Browse\t.*\tkey\t' || fail "Window > Data Browser: $(cat "$out/w1b.txt")"
[[ $(grep -c '^\. browse$' "$out/ed.log") == 1 ]] || fail "Window > Data Browser typed browse: $(grep -c '^\. browse' "$out/ed.log")"
sed -n 3p "$out/b1.txt" | grep -q $'^1\t1\ttwo\ta\tabcdef\.\.\.' || fail "browse row 1: $(sed -n 3p "$out/b1.txt")"
sed -n 3p "$out/b2.txt" | grep -q $'^1\t1\t' || fail "browse took typing: $(sed -n 3p "$out/b2.txt")"
expect ed.log "- sort y, stable"
# A repeated variable shows once; nolabel shows the numbers.
sed -n 2p "$out/e1.txt" | grep -q $'^x\ty\t*$' || fail "edit x y x: $(sed -n 2p "$out/e1.txt")"
sed -n 3p "$out/e1.txt" | grep -q $'^1\t1\t2\t*$' || fail "nolabel: $(sed -n 3p "$out/e1.txt")"
# In a subset of 2, row 3 is observation _N+1 and stays shown after typing.
expect ed.log "- set obs 4"
expect ed.log "- replace x = 8 in 4"
grep -q $'^4\t8\t' "$out/s1.txt" || fail "typed row left the subset: $(cat "$out/s1.txt")"
grep -q $'deleteWindow.3.2\tdisabled\toff\tConditional delete not available when data is filtered' "$out/dc1.txt" ||
  fail "subset delete: $(cat "$out/dc1.txt")"
# The delete sheet's preselection: the value after a cell click, the
# variable after a header click, the observation after a stub click.
grep -q $'deleteWindow.3.2\tenabled\ton\tDelete all 3 obs. where y == 2' "$out/dc2.txt" || fail "dc2: $(cat "$out/dc2.txt")"
grep -q $'deleteWindow.3.0\tenabled\ton\tDelete variable y' "$out/dc3.txt" || fail "dc3: $(cat "$out/dc3.txt")"
grep -q $'deleteWindow.3.1\tenabled\ton\tDelete observation 2' "$out/dc4.txt" || fail "dc4: $(cat "$out/dc4.txt")"
expect ed.log "- drop in 2"
# Copy: names first, tab-separated, missing empty.
printf 'x\ty\n1\t2\n3\t2\n8\t\n' | cmp -s - "$out/c1.txt" || fail "copy: $(od -c "$out/c1.txt" | head)"
# Paste: a selection refuses; two fields fill two cells; words into a
# numeric column with values alert.
expect ed.log "(2 vars, 1 obs pasted into editor)"
grep -q 'You cannot paste into a selection!' "$out/alerts.txt" || fail "no refusal of a paste into a selection"
grep -q 'You attempted to paste one or more string' "$out/alerts.txt" || fail "no alert for words into numbers"
# The value-label menus: a label attached, a value chosen by its label.
expect ed.log "- label values x yn"
expect ed.log "- replace x = 2 in 3"
grep -q $'^3\ttwo\t' "$out/v1.txt" || fail "value chosen: $(cat "$out/v1.txt")"
# Closing after edits asks; Discard Changes restores the data.
grep -q 'Do you want to accept the changes you made to your data?' "$out/alerts.txt" || fail "no closing question"
expect ed.log "- restore"
[[ $(grep -c 'Do you want to accept' "$out/alerts.txt") == 2 ]] || fail "closing without edits asked"
grep -q '^  4\. | 8 ' "$out/r.txt" || fail "restored data: $(grep -A8 'list, nolabel' "$out/r.txt")"
finish
