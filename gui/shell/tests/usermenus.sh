# User menus built by wmenu: a submenu receives items by its label; a chosen
# item runs its command without echo and without a line of its own; a
# trailing word is refused (101) and a separator then not added, while an
# item stays; a menu not found is 111 and after clear only the three fixed
# items remain; a CHECK item sets its macro to 1 and checks itself, and
# toggles when chosen; a CHECK macro name over 39 characters is refused with
# 198 and nothing added; a DB item whose clause is not closed does nothing.
. "$(dirname "$0")/shell_lib.inc"

long=m123456789012345678901234567890123456789
cat >"$out/s.txt" <<S
wmenu append submenu "tvUser" "My&Tools"
wmenu append item "MyTools" "Answer" "display 42"
wmenu append separator "tvUser" extra
wmenu append item "MyTools" "A&&B" "display 7" extra
wmenu append sep "tvUser"
wmenu append item tvUser Flag "CHECK flagmac"
wmenu append item tvUser Long "CHECK $long"
wmenu append item tvUser Dlg "DB regress, __NAME(x"
wmenu append item tvUserData "Sub item" "display 5"
wmenu refresh anything at all
wmenu frobnicate
wmenu append menu tvUser x
@dump menu user u1.txt
display "flag \$flagmac"
@dump results r0.txt
@menuitem user MyTools > Answer
@menu User/MyTools/Answer
@dump menu User/Data uk.txt
display "after"
@menuitem user Flag
@menuitem user Dlg
display "flag \$flagmac"
@dump menu user u2.txt
wmenu clear
wmenu append item MyTools x y
@dump menu user u3.txt
@dump results r1.txt
S
run_gui o.txt || fail "talvo-gui failed: $(cat "$out/o.txt.err")"

# The menu: titles without the "&" markers, "&&" as "&"; the item with the
# trailing word stays, the separator with one is not added.
cat >"$out/want1.txt" <<W
Data	enabled	-	PoPoUt
	Sub item	enabled	-	display 5
Graphics	enabled	-	PoPoUt
Statistics	enabled	-	PoPoUt
MyTools	enabled	-	PoPoUt
	Answer	enabled	-	display 42
	A&B	enabled	-	display 7
---
Flag	enabled	checked	CHECK flagmac
Dlg	enabled	-	DB regress, __NAME(x
W
diff "$out/want1.txt" "$out/u1.txt" >&2 || fail "menu after the appends"
cat >"$out/want3.txt" <<W
Data	enabled	-	PoPoUt
Graphics	enabled	-	PoPoUt
Statistics	enabled	-	PoPoUt
W
diff "$out/want3.txt" "$out/u3.txt" >&2 || fail "menu after clear"
grep -q $'^Flag\tenabled\t-\t' "$out/u2.txt" || fail "Flag still checked after choosing it"

r=$out/r1.txt
expect r0.txt "flag 1"
expect r1.txt "extra not allowed"
[[ $(grep -c '^r(101);$' "$r") == 4 ]] || fail "four refusals with 101 expected"
expect r1.txt "$long invalid name"
expect r1.txt "r(198);"
expect r1.txt "MyTools not found"
expect r1.txt "r(111);"
# The chosen command: its result, no echo, no review line.
expect r1.txt ". 42"
# The User menu's submenus are the window's: chosen through its path too.
[[ $(grep -cxF '. 42' "$r") == 2 ]] || fail "User/MyTools/Answer did not run: $(grep -c 42 "$r")"
grep -q $'^Sub item\tenabled\t' "$out/uk.txt" || fail "the Data submenu: $(cat "$out/uk.txt")"
grep -qxF '. display 42' "$r" && fail "the chosen command was echoed"
expect r1.txt "flag 0"
[[ -f $out/alerts.txt ]] && grep -q regress "$out/alerts.txt" && fail "the unclosed DB clause did something"
finish
