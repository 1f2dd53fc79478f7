# The scroll wheel over the grid: each notch moves the top row by the
# system's lines per notch (three here), stopping at the first row and the
# last; motion across moves the left column, stopping at the first; over
# the vertical scroller the wheel scrolls the rows, over the horizontal one
# the columns. While
# the editor is open the Command window's input is hidden; it comes back
# when the editor closes. A %9.0fc cell is shown with separators and
# copied without them.
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
set more off
set obs 100
forvalues k = 1/30 {
gen int v\`k' = _n * \`k'
}
recast long v1
replace v1 = 1234567 in 1
format v1 %9.0fc
@async
browse
@wait 1000
@dump grid g0.txt
@dump windows w0.txt
@wheel editor 200 150 0 2
@dump grid g1.txt
@wheel editor 200 150 0 -1
@dump grid g2.txt
@wheel editor 200 150 0 -10
@dump grid g3.txt
@wheel editor 200 150 0 500
@dump grid g4.txt
@wheel editor 200 150 1 0
@dump grid g5.txt
@wheel editor 200 150 -5 0
@dump grid g6.txt
@key ctrl+Home
@dump grid g7.txt
@cell 1 1 to 2 1
@key ctrl+c
@dump clipboard c7.txt
@wheel editor 590 200 0 1
@dump grid g8.txt
@wheel editor 200 8 0 1
@dump grid g9.txt
@close editor
@wait 300
@dump windows w1.txt
S
run_gui s.txt
# top T left L ...
tl() { read -r _ t _ l _ <"$out/$1"; echo "$t $l"; }
[[ $(tl g0.txt) == "1 1" ]] || fail "at opening: $(head -1 "$out/g0.txt")"
[[ $(tl g1.txt) == "7 1" ]] || fail "two notches down: $(head -1 "$out/g1.txt")"
[[ $(tl g2.txt) == "4 1" ]] || fail "one notch up: $(head -1 "$out/g2.txt")"
[[ $(tl g3.txt) == "1 1" ]] || fail "past the first row: $(head -1 "$out/g3.txt")"
read -r _ t4 _ <"$out/g4.txt"
((t4 > 1 && t4 <= 100)) || fail "past the last row: $(head -1 "$out/g4.txt")"
# The first visible row is the top row's observation.
sed -n 3p "$out/g4.txt" | grep -q "^$t4"$'\t' || fail "stub of the top row: $(sed -n 3p "$out/g4.txt")"
read -r _ _ _ l5 _ <"$out/g5.txt"
((l5 == 4)) || fail "one notch across: $(head -1 "$out/g5.txt")"
read -r _ _ _ l6 _ <"$out/g6.txt"
((l6 == 1)) || fail "back past the first column: $(head -1 "$out/g6.txt")"
sed -n 3p "$out/g7.txt" | grep -q $'^1\t1,234,567\t' || fail "the %9.0fc cell shown: $(sed -n 3p "$out/g7.txt")"
printf 'v1\n1234567\n2\n' | cmp -s - "$out/c7.txt" || fail "the %9.0fc cells copied: $(od -c "$out/c7.txt" | head -3)"
[[ $(tl g8.txt) == "4 1" ]] || fail "a notch over the vertical scroller: $(head -1 "$out/g8.txt")"
[[ $(tl g9.txt) == "4 4" ]] || fail "a notch over the horizontal scroller: $(head -1 "$out/g9.txt")"
grep -q '^Command	' "$out/w0.txt" && fail "the Command window is shown beside the editor: $(cat "$out/w0.txt")"
grep -q '^Command	' "$out/w1.txt" || fail "the Command window did not come back: $(cat "$out/w1.txt")"
finish
