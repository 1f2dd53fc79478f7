# A grid wide enough for more than 100 narrow columns (two-character names) shows 100 of them and
# draws the partly visible one after them (its right edge is the 101st);
# smaller text stops at 5 points.
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
set more off
set obs 2
foreach l in a b c d e f g h i j k l m n o {
forvalues d = 0/9 {
gen byte \`l'\`d' = \`d'
format \`l'\`d' %1.0g
}
}
@async
browse
@wait 1000
@resize editor 4000 400
@wait 300
@dump grid g.txt
@key ctrl+End
@wait 300
@dump grid h.txt
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@dump grid s7.txt
@action editor makeTextSmallerAction:
@action editor makeTextSmallerAction:
@dump grid s9.txt
@action editor makeTextBiggerAction:
@dump grid b1.txt
@close editor
@wait 300
display "after"
@dump results r.txt
S
run_gui s.txt
read -r _ top _ left _ cx cy _ rows _ cols _ <"$out/g.txt"
((cols == 100)) || fail "columns shown: $(head -1 "$out/g.txt")"
sed -n 2p "$out/g.txt" | awk -F'\t' '{ exit !($1 == "a0" && $100 == "j9") }' || fail "header: $(sed -n 2p "$out/g.txt" | cut -c1-60)"
read -r _ top _ left _ <"$out/h.txt"
((left == 150)) || fail "Control-End: $(head -1 "$out/h.txt")"
# Smaller text stops at 5 points: more rows, then no more.
rows() { read -r _ _ _ _ _ _ _ _ r _ <"$out/$1"; echo "$r"; }
(($(rows s7.txt) > $(rows h.txt) && $(rows s7.txt) == $(rows s9.txt) && $(rows b1.txt) < $(rows s9.txt))) ||
  fail "text size: rows $(rows h.txt) $(rows s7.txt) $(rows s9.txt) $(rows b1.txt)"
grep -qx 'after' "$out/r.txt" || fail "talvo-gui did not go on"
finish
