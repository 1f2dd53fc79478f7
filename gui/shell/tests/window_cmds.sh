# The window-managing commands of talvo-gui: window manage (subwin) closes
# the front Viewer also when it has no name, refuses bad and missing words
# with their return codes, renames a graph only to a name; the built-in
# dialog words check their line, notes_dlg wants variables, odbcload_dlg
# opens nothing, touch is deprecated, window push adds a line to the
# history; in batch mode the dialog words show nothing.
. "$(dirname "$0")/shell_lib.inc"
mkdir -p "$out/w"
printf 'window push display "first push"\nwindow push display "second push"\n' >"$out/pushes.do"
cat >"$out/s.txt" <<'S'
set more off
set linesize 120
window bogus
window manage
window manage maintitle anything at all
view help creturn##|_new
view help set##|_new
@dump windows w1.txt
window manage close viewer
@dump windows w2.txt
window manage close viewer extra words
window manage close viewer
@dump windows w3.txt
window manage rename graph
window manage rename graph Graph
window manage rename graph Graph "1bad"
window manage rename graph Graph abcdefghijabcdefghijabcdefghijabc
window manage forward nowhere
window manage minimize now
window manage prefs
window manage print bogus
window m clear
window menu
window menu append
window manage prefs load nosuchset
@answer cancel
window fopen f "Pick" "Data|*.dta" x
display "[$f]"
@answer file=picked.dta
window fopen f "Pick" "Data|*.dta" dta
display "[$f]"
notes_dlg
about_dlg x
odbcload_dlg
touch
window push display "pushed line"
#review 2
do pushes.do
@dump table Review rev.txt
@dump windows w4.txt
window manage close review
@dump windows w5.txt
@menu Window/Variables
@menu Window/Review
@dump windows w6.txt
@dump results r.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
# The front Viewer goes first (the one opened last), then the other.
grep -q '^Viewer .*\[help set\]' "$out/w1.txt" && grep -q '^Viewer .*\[help creturn\]' "$out/w1.txt" ||
  fail "two Viewers not open: $(cat "$out/w1.txt")"
grep -q '^Viewer .*\[help set\]' "$out/w2.txt" && fail "the front Viewer was not closed"
grep -q '^Viewer .*\[help creturn\]' "$out/w2.txt" || fail "the Viewer behind was closed too"
grep -q '^Viewer' "$out/w3.txt" && fail "a Viewer is left: $(cat "$out/w3.txt")"
# Each refusal: the command, its message and its code.
check() {
  local cmd=$1 msg=$2 rc=$3
  local got
  got=$(grep -A3 -xF ". $cmd" "$out/r.txt" | grep -v '^$' | sed -n '2,3p' | paste -sd'|')
  [[ $got == "$msg|$rc" ]] || fail "$cmd: got '$got', want '$msg|$rc'"
}
check "window bogus" "bogus not allowed" "r(101);"
check "window manage" "invalid syntax" "r(198);"
check "window manage close viewer extra words" "words not allowed" "r(101);"
check "window manage rename graph" "current graph name required" "r(100);"
check "window manage rename graph Graph" "new graph name required" "r(100);"
check "window manage forward nowhere" "nowhere not allowed" "r(101);"
check "window manage minimize now" "now not allowed" "r(101);"
check "window manage prefs" "invalid syntax" "r(198);"
check "window manage print bogus" "bogus not allowed" "r(101);"
check "window menu" "invalid syntax" "r(198);"
check "window menu append" "invalid syntax" "r(198);"
check "notes_dlg" "no variables defined" "r(111);"
check "window manage prefs load nosuchset" "file nosuchset not found" "r(601);"
# The user menus answer window menu; a cancelled panel empties the macro
# and ends with r(601) and no message.
grep -A2 -xF ". window m clear" "$out/r.txt" | grep -v '^$' | sed -n 2p | grep -q '^\. ' || fail "window m clear"
grep -A3 -xF '. window fopen f "Pick" "Data|*.dta" x' "$out/r.txt" | grep -v '^$' | sed -n 2p | grep -qxF 'r(601);' ||
  fail "a cancelled window fopen"
expect r.txt "[]"
grep -q '^\[/.*/picked.dta\]$' "$out/r.txt" || fail "window fopen did not give the chosen file"
check "about_dlg x" "invalid syntax" "r(198);"
# A new graph name is a name of 1 to 32 characters.
for cmd in 'window manage rename graph Graph "1bad"' 'window manage rename graph Graph abcdefghijabcdefghijabcdefghijabc'; do
  grep -A3 -xF ". $cmd" "$out/r.txt" | grep -qxF 'r(198);' || fail "$cmd not refused with r(198)"
done
# Nothing after these but the next command.
for cmd in "window manage maintitle anything at all" "window manage close viewer"; do
  grep -A2 -xF ". $cmd" "$out/r.txt" | grep -v '^$' | sed -n 2p | grep -q '^\. ' || fail "$cmd printed something"
done
grep -A2 -xF ". odbcload_dlg" "$out/r.txt" | grep -qxF 'r(1);' || fail "odbcload_dlg does not end with r(1)"
grep -A3 -xF ". touch" "$out/r.txt" | grep -qxF 'The touch command has been deprecated.' || fail "touch"
grep -A3 -xF ". #review 2" "$out/r.txt" | grep -qxF '2 display "pushed line"' || fail "window push: $(grep -A3 -F '#review' "$out/r.txt")"
# Pushed lines are rows at once, each of its own (the do-file's command
# waiting for its return code is dropped).
for line in 'display "pushed line"' 'display "first push"' 'display "second push"'; do
  grep -qP "\t\Q$line\E\$" "$out/rev.txt" || fail "the pushed $line is not in the Review window: $(cat "$out/rev.txt")"
done
grep -q '^Review' "$out/w4.txt" && ! grep -q '^Review' "$out/w5.txt" || fail "window manage close review: $(cat "$out/w4.txt" "$out/w5.txt")"
# The Window menu's Review and Variables items bring them back, Review last in front.
head -1 "$out/w6.txt" | grep -q $'^Review\t' && grep -q $'^Variables\t' "$out/w6.txt" || fail "Window > Review, Variables: $(cat "$out/w6.txt")"
# In batch mode the dialog words show nothing and go on.
printf 'about_dlg\nuse_dlg\ndisplay "after"\n' >"$out/job.do"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out timeout 120 "$gui" -b do job.do </dev/null >/dev/null 2>&1) || fail "batch exit $?"
[[ $(grep -cxF "request ignored because of batch mode" "$out/job.log") == 2 ]] || fail "batch: $(cat "$out/job.log")"
expect job.log "after"
finish
