# Script steps of talvo-gui against the hook contract:
# - the steps after a line typed with @async wait for the window the command
#   opens (no @wait between "edit" and the editor's own steps);
# - after "@focus editor entry" typed keys reach the Data Editor's entry,
#   also when another control of the window had the keyboard;
# - a sheet begun by the script's last step is answered before the program
#   ends, and its save panel is logged to alerts.txt.
. "$(dirname "$0")/probe_lib.inc"
export QT_QPA_PLATFORM=offscreen
# ok NAME: the run ended well, without an error in script.log.
ok() {
  [[ $1 == 0 ]] || fail "$2: talvo-gui exit $1"
  grep '^error' "$out/script.log" 2>/dev/null && fail "$2: a step failed"
  rm -f "$out/script.log" "$out/alerts.txt"
}
data='set more off
set obs 2
gen long x = _n'

cat >"$out/async.txt" <<S
$data
@async
edit
@dump grid g.txt
@answer tag=1
@close editor
@wait 300
S
run_gui "$out/async.txt"
ok $? "@async edit"
grep -qP '^1\t1\t' "$out/g.txt" 2>/dev/null || fail "the editor's grid after @async: $(cat "$out/g.txt" 2>/dev/null)"

cat >"$out/focus.txt" <<S
$data
log using ed.log, text
@async
edit
@wait 1000
@cell 1 1
@focus editor tag.1
@focus editor entry
@type 77
@dump entry e.txt
@key Return
@answer tag=1
@close editor
@wait 300
log close
S
run_gui "$out/focus.txt"
ok $? "@focus editor entry"
expect e.txt "77"
grep -qx -- '- replace x = 77 in 1' "$out/ed.log" || fail "the typed value was not entered: $(grep '^- ' "$out/ed.log")"

cat >"$out/sheet.txt" <<S
$data
gdi init 6 4 255 255 255
gdi line 0 0 32000 21333
gdi end
@idle
@answer file=end.gph filter=0
@perform graph: saveDocumentAs:
S
run_gui "$out/sheet.txt"
rc=$?
grep -qP '^save\tSave Graph\t[^\t]*\.gph\t[^\t]*\tfile=end\.gph filter=0$' "$out/alerts.txt" 2>/dev/null ||
  fail "the save panel is not logged: $(cat "$out/alerts.txt" 2>/dev/null)"
ok $rc "a sheet at the end"
[[ -s $out/end.gph ]] || fail "the save sheet begun by the last step was dropped"
finish
