# The Do-file Editor's File menu and Quit in talvo-gui, through the menu
# bar as a click opens it: the editor's File menu has New, Open, Open
# Recent (the do-files), Close, Save, Print and the application's items
# after them, never a second Open Recent or Print; its Open opens a do-file
# for editing (nothing runs) and Open Recent reopens one; a changed
# document's title shows it. Quit (the menu bar's or Control-Q in another
# window) asks about each changed document as its close box does: Cancel
# stops the quit, Save saves and quits, Don't Save quits and keeps the file
# as it was. exit typed in the Command window asks the same.
. "$(dirname "$0")/doedit_lib.inc"

printf 'display "ran"\n' >"$out/other.do"
printf 'display "kept"\n' >"$out/keep.do"
cat >"$out/s.txt" <<S
doedit q
@type display 1
@dump windows w1.txt
@dump menubar_entry doedit:q.do File f1.txt
@answer file=$out/other.do
@menubar doedit:q.do File/Open...
@idle
@dump windows w2.txt
@dump results r1.txt
@menubar doedit:other.do File/Close
@idle
@dump windows w3.txt
@menubar doedit:q.do File/Open Recent/$out/other.do
@idle
@dump windows w4.txt
@dump menubar_entry doedit:q.do File f2.txt
@key ctrl+2
@answer Cancel
@key ctrl+q
@dump windows w5.txt
display 2
@dump results r2.txt
@answer Save
@menubar doedit:q.do File/Quit
display "not reached"
@dump results r3.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
title() { awk -F'\t' -v n="$2" 'index($0, n) {print $1; exit}' "$out/$1"; }
[[ $(title w1.txt q.do) == "*q.do" ]] || fail "a changed document's title: $(cut -f1 "$out/w1.txt" | tr '\n' '|')"
# The editor's File menu: its own items first, the application's after
# them without those they answer for.
items() { grep -v '^  ' "$out/$1" | cut -f1 | tr '\n' '|'; }
want="New|Open...|Open Recent|---|Insert File...|---|Close|Save|Save As...|---|Page Setup...|Print...|---|"
want+="Do...|Filename...|Change Working Directory...|---|Log|Import|Export|---|Preferences|Copy Table Options...|---|Quit|"
[[ $(items f1.txt) == "$want" ]] || fail "File menu: $(items f1.txt)"
# Open... opened the file for editing; nothing ran.
grep -q $'^other.do\t' "$out/w2.txt" || fail "Open did not open other.do: $(cut -f1 "$out/w2.txt" | tr '\n' '|')"
grep -q 'ran' "$out/r1.txt" && fail "Open ran the do-file: $(cat "$out/r1.txt")"
grep -q $'^other.do\t' "$out/w3.txt" && fail "Close left other.do open"
grep -q $'^other.do\t' "$out/w4.txt" || fail "Open Recent did not open other.do"
# Open Recent lists the saved do-files (other.do), not the datasets.
sed -n '/^Open Recent/,/^[^ ]/p' "$out/f2.txt" | grep -qxF "  $out/other.do"$'\tenabled' ||
  fail "Open Recent: $(cat "$out/f2.txt")"
# Control-Q from Results: the document's question, Cancel goes on (the
# document brought to the front); the menu's Quit: Save, then the end.
q='Do you want to save the changes you made in the document "q.do"?'
[[ $(grep -cF "$q" "$out/alerts.txt") == 2 ]] || fail "Quit did not ask about q.do twice: $(cat "$out/alerts.txt")"
grep -F "$q" "$out/alerts.txt" | cut -f4,5 | tr '\n' '|' | grep -qxF "Save|Cancel|Don't Save	Cancel|Save|Cancel|Don't Save	Save|" ||
  fail "answers: $(grep -F "$q" "$out/alerts.txt" | cut -f4,5)"
[[ $(awk -F'\t' '$4 == "key" {print $1}' "$out/w5.txt") == "*q.do" ]] || fail "the document was not brought forward"
grep -qx '2' "$out/r2.txt" || fail "Cancel stopped the program: $(cat "$out/r2.txt")"
[[ -f $out/r3.txt ]] && fail "the program went on after Quit"
printf 'display 1\n' | cmp -s - "$out/q.do" || fail "Save did not write q.do: $(od -c "$out/q.do" | head -3)"

# Don't Save quits and keeps the file as it was.
cat >"$out/s.txt" <<S
doedit keep
@type x
@answer Don't Save
@key ctrl+q
display "not reached"
@dump results r4.txt
S
rm -f "$out/alerts.txt"
run_gui o2.txt -q || fail "talvo-gui exit $? (Don't Save)"
[[ -f $out/r4.txt ]] && fail "the program went on after Don't Save"
printf 'display "kept"\n' | cmp -s - "$out/keep.do" || fail "Don't Save changed keep.do"
[[ $(grep -cF 'the document "keep.do"' "$out/alerts.txt") == 1 ]] ||
  fail "Quit did not ask about keep.do once: $(cat "$out/alerts.txt")"

# exit typed in the Command window asks as Quit does: Cancel keeps the
# program running, Don't Save ends it and keeps the file as it was.
cat >"$out/s.txt" <<S
doedit keep
@type x
@answer Cancel
exit
display 3
@dump results r5.txt
@answer Don't Save
exit
display "not reached"
@dump results r6.txt
S
rm -f "$out/alerts.txt"
run_gui o3.txt -q || fail "talvo-gui exit $? (exit typed)"
grep -qx '3' "$out/r5.txt" || fail "exit and Cancel stopped the program: $(cat "$out/r5.txt")"
[[ -f $out/r6.txt ]] && fail "the program went on after exit and Don't Save"
[[ $(grep -cF 'the document "keep.do"' "$out/alerts.txt") == 2 ]] ||
  fail "exit did not ask about keep.do each time: $(cat "$out/alerts.txt")"
printf 'display "kept"\n' | cmp -s - "$out/keep.do" || fail "exit and Don't Save changed keep.do"
finish
