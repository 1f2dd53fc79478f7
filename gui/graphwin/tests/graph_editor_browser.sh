# The Graph Editor's object browser under Xvfb with the fixture class
# programs of fixtures/ge: three appends build three levels and a repeated
# one adds nothing; _gedi(browser nameof) gives the label path; a locked
# node shows the lock image and its child the faded one; deleting the only
# child leaves its parent without children; a click on a row selects the
# object in the editor, a double click opens its dialog.
source "$4/gui/graphwin/tests/ge_lib.inc"
cat >"$out/s.txt" <<S
$(ge_g1 200)
$(ge_edit)
_gedi browser append g1 .g1 0 0
_gedi browser append g1.plotregion1 .g1.plotregion1 0 0
_gedi browser append g1.plotregion1.plot1 .g1.plotregion1.plot1 0 0
@dump browser graph:g1 b1.txt
_gedi browser append g1.plotregion1 .g1.plotregion1 0 0
@dump browser graph:g1 b2.txt
display "[\`_gedi(browser nameof .g1.plotregion1.plot1)']"
_gedi browser refresh
_gedi browser modify .g1.plotregion1 lock 1
@dump browser graph:g1 b3.txt
_gedi browser delete .g1.plotregion1.plot1
@dump browser graph:g1 b4.txt
@brow graph:g1 click .g1.plotregion1
display "clicked"
@brow graph:g1 double .g1.plotregion1
display "double"
@brow graph:g1 click -
display "none"
@dump results res.txt
S
run_ge s.txt env
cd "$out"
three=$'0\tg1\t.g1\t0\t0\t-\t+\n1\tplotregion1\t.g1.plotregion1\t0\t0\t-\t+\n2\tplot1\t.g1.plotregion1.plot1\t0\t0\t-\t-'
[[ $(cat b1.txt) == "$three" ]] || fail "three levels: $(cat b1.txt)"
[[ $(cat b2.txt) == "$three" ]] || fail "append again: $(cat b2.txt)"
grep -qx "\[g1.plotregion1.plot1\]" res.txt || fail "nameof"
grep -qx $'1\tplotregion1\t.g1.plotregion1\t0\t1\tlock16\t+' b3.txt || fail "locked node: $(cat b3.txt)"
grep -qx $'2\tplot1\t.g1.plotregion1.plot1\t0\t0\tlock16-inherited\t-' b3.txt || fail "its child: $(cat b3.txt)"
grep -qx $'1\tplotregion1\t.g1.plotregion1\t0\t1\tlock16\t-' b4.txt || fail "after delete: $(cat b4.txt)"
grep -o -e "GE [A-Za-z]*\[[^]]*\]" -e "gr_ed_db\[[^]]*\]" -e "^clicked" -e "^double" -e "^none" res.txt >got.txt
printf '%s\n' "GE OpenEditor[]" "GE BrowserOpen[]" "GE BrowserSelect[.g1.plotregion1]" clicked \
  "gr_ed_db[.g1.plotregion1]" double "GE ClearSelection[]" none >want.txt
diff want.txt got.txt || fail "commands"
finish
