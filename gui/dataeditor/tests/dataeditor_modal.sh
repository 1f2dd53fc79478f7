# While the Data Editor holds the program it is modal: the main toolbar's
# open, save, log and break buttons and the editor's other button are
# disabled and the Command window is hidden; closing the editor gives them
# back.
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
$xyz
@async
edit
@wait 1000
@dump toolbar Toolbar t1.txt
@dump windows w1.txt
@close editor
@wait 500
@dump toolbar Toolbar t2.txt
@dump windows w2.txt
S
run_gui s.txt
for tag in 1 2 4 10 12; do expect t1.txt "$tag	disabled"; expect t2.txt "$tag	enabled"; done
# Edit's own button stays: makeModal leaves 9 and 10 to the editor.
expect t1.txt "9	enabled"; expect t2.txt "9	enabled"
grep -q '^Command	' "$out/w1.txt" && fail "the Command window shows while the editor runs: $(cat "$out/w1.txt")"
grep -q '^Command	' "$out/w2.txt" || fail "the Command window did not come back: $(cat "$out/w2.txt")"
exit $((fails > 0))
